// Slide area and input manager of the main scene.
#include "game/InputManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/gfx/Screen.h"
#include "engine/gfx/input/Input.h"
#include "engine/gfx/render/Camera.h"

namespace Game::InputControllers {

// Turns drags or the movement axes into a per-frame delta that InputManager scales by its
// sensitivity. Pointer events fill pointerDelta, and Update then chooses between it and the axes
// to publish delta.
void SlideArea::OnEnable() { m_touchCount = 0; }

void SlideArea::OnPointerDown(engine::ui::PointerEventData& /*e*/) {
    ++m_touchCount;
    pointerDelta = {0, 0};
}

void SlideArea::OnDrag(engine::ui::PointerEventData& e) {
    const int h = engine::Screen::height();
    engine::Camera* cam = engine::Camera::main();
    if (h <= 0 || !cam) return;
    // An orthographic view is twice orthographicSize high: a 108 pixel drag on a 1080 pixel screen
    // with size 5 gives 1 world unit.
    pointerDelta = e.delta / static_cast<float>(h) * 2.f * cam->orthographicSize;
}

void SlideArea::OnPointerUp(engine::ui::PointerEventData& /*e*/) {
    // OnEnable resets the count, so the release of an earlier touch may arrive at zero and must
    // not make it negative.
    if (m_touchCount > 0) --m_touchCount;
    pointerDelta = {0, 0};
}

void SlideArea::Update() {
    const float h = engine::Input::GetAxis("Horizontal");
    const float v = engine::Input::GetAxis("Vertical");
    // The axes win over a drag when either is non-zero.
    if (h == 0 && v == 0) {
        if (!(pointerDelta == engine::Vec2{0, 0})) {
            delta = pointerDelta;
            if (horizontalOnly) delta.y = 0;
        } else {
            delta = {0, 0};
        }
    } else {
        const float dt = engine::Time::deltaTime();
        delta = engine::Vec2{h, horizontalOnly ? 0.f : v} * dt * 2.f;
    }
}

void InputManager::Awake() {
    // A second instance removes its own object and leaves the first one registered.
    if (InputManager* current = s_singleton.get(); current && current != this) {
        engine::Destroy(gameObject());
        return;
    }
    s_singleton = this;
}

engine::Vec2 InputManager::moveDelta() const {
    SlideArea* area = m_slideArea.get();
    return area ? area->delta * m_sensitivity : engine::Vec2{0, 0};
}

bool InputManager::isMoving() const {
    SlideArea* area = m_slideArea.get();
    return area && area->m_touchCount > 0;
}

}  // namespace Game::InputControllers
