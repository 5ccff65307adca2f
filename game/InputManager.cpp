// The input manager of the main scene.
#include "game/InputManager.h"

#include "engine/core/GameObject.h"

namespace Game::InputControllers {

// Keeps one shared instance, destroying the object of a later duplicate, and reads movement from
// the slide area at each call, storing none itself.
void InputManager::Awake() {
    if (InputManager* current = s_singleton.get(); current && current != this) {
        engine::Destroy(gameObject());
        return;
    }
    s_singleton = this;
}

// Without a slide area the movement is zero.
engine::Vec2 InputManager::moveDelta() const {
    SlideArea* area = m_slideArea.get();
    return area ? area->delta * m_sensitivity : engine::Vec2{0, 0};
}

bool InputManager::isMoving() const {
    SlideArea* area = m_slideArea.get();
    return area && area->m_touchCount > 0;
}

}  // namespace Game::InputControllers
