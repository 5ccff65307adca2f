// Point queries over the enabled 2D colliders. Taps reach every shape under a
// finger, so queries return all of them, not only the first.
#pragma once

#include <vector>

#include "engine/gfx/input/Collider2D.h"

namespace engine {

class Physics2D {
public:
    // Whether point queries report trigger colliders (default true).
    static inline bool queriesHitTriggers = true;

    // Every enabled collider containing the point, in registration order
    // (the order they were enabled). `layerMask` filters on GameObject::layer
    // (bit n = layer n).
    static std::vector<Collider2D*> OverlapPointAll(Vec2 worldPoint, int layerMask = ~0);
};

}  // namespace engine
