// Base of the 2D tap and trigger shapes. Enabled colliders on active objects
// register themselves so Physics2D can find every shape under a point.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Collider2D : public Component {
public:
    Vec2 offset{0, 0};  // centre of the shape in the object's local space
    bool isTrigger = false;

    // True if the world point lies inside the shape (edges included).
    virtual bool OverlapPoint(Vec2 worldPoint) const = 0;
    // Axis-aligned world bounds.
    virtual Rect bounds() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    uint64_t registrationSerial() const { return m_serial; }

private:
    uint64_t m_serial = 0;
};

}  // namespace engine
