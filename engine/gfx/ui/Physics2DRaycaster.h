// Put on a camera object so taps reach 2D colliders in the world through the
// event system, alongside interface elements.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/gfx/ui/EventHandlers.h"

namespace engine::ui {

class Physics2DRaycaster : public Component {
public:
    int eventMask = ~0;  // GameObject::layer bits

    // Colliders under the screen point (through this object's camera, or the
    // main camera), appended as world hits.
    void Raycast(Vec2 screenPoint, std::vector<RaycastResult>& out) const;

    static std::vector<Physics2DRaycaster*> active();
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace engine::ui
