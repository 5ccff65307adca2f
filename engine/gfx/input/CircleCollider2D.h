// Circular 2D collider: `radius` in local units around `offset`; the radius
// scales with the larger of the object's two scale axes, so it stays round.
#pragma once

#include "engine/gfx/input/Collider2D.h"

namespace engine {

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;

    CircleCollider2D() = default;
    explicit CircleCollider2D(float r, Vec2 off = {0, 0}) : radius(r) { offset = off; }

    bool OverlapPoint(Vec2 worldPoint) const override;
    Rect bounds() const override;
    float worldRadius() const;
    Vec2 worldCenter() const;
};

}  // namespace engine
