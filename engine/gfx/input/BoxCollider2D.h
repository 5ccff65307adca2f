// Rectangular 2D collider: `size` in local units around `offset`, following
// the object's position, rotation and scale.
#pragma once

#include "engine/gfx/input/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1, 1};

    BoxCollider2D() = default;
    explicit BoxCollider2D(Vec2 s, Vec2 off = {0, 0}) : size(s) { offset = off; }

    bool OverlapPoint(Vec2 worldPoint) const override;
    Rect bounds() const override;
};

}  // namespace engine
