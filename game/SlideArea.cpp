// Drags and arrow keys as a movement delta.
#include "game/SlideArea.h"

#include "engine/core/Time.h"
#include "engine/gfx/Screen.h"
#include "engine/gfx/input/Input.h"
#include "engine/gfx/render/Camera.h"

namespace Game::InputControllers {

// Feeds one movement delta per frame from two sources. The pointer handlers write pointerDelta and
// zero it on press and release; Update copies it into delta, unless a key axis is non-zero, in
// which case the keys win.
void SlideArea::OnEnable() { m_touchCount = 0; }

void SlideArea::OnPointerDown(engine::ui::PointerEventData& /*e*/) {
    ++m_touchCount;
    pointerDelta = {0, 0};
}

void SlideArea::OnDrag(engine::ui::PointerEventData& e) {
    const int h = engine::Screen::height();
    engine::Camera* cam = engine::Camera::main();
    if (h <= 0 || !cam) return;
    // Twice orthographicSize is the world height of the screen: dragging 100 pixels on a
    // 1000-pixel screen at size 5 moves 100 / 1000 * 2 * 5 = 1 unit.
    pointerDelta = e.delta / static_cast<float>(h) * 2.f * cam->orthographicSize;
}

void SlideArea::OnPointerUp(engine::ui::PointerEventData& /*e*/) {
    if (m_touchCount > 0) --m_touchCount;
    pointerDelta = {0, 0};
}

void SlideArea::Update() {
    const float h = engine::Input::GetAxis("Horizontal");
    const float v = engine::Input::GetAxis("Vertical");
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

}  // namespace Game::InputControllers
