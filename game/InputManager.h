// Input set-up of the main scene: `InputManager` reads the slide area, which
// turns drags (or the arrow keys) into a movement delta in world units.
// Nothing in the game consumes it today; it stays for designers' tools.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/gfx/ui/EventHandlers.h"

namespace Game::InputControllers {

class SlideArea : public engine::Component,
                  public engine::ui::IPointerDownHandler,
                  public engine::ui::IDragHandler,
                  public engine::ui::IPointerUpHandler {
public:
    bool horizontalOnly = true;
    engine::Vec2 pointerDelta{0, 0};
    engine::Vec2 delta{0, 0};
    int32_t m_touchCount = 0;

    bool moved() const { return !(delta == engine::Vec2{0, 0}); }

    void OnEnable() override;
    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
    void Update() override;
};

class InputManager : public engine::Component {
public:
    static InputManager* singleton() { return s_singleton.get(); }

    engine::Ref<SlideArea> m_slideArea;
    float m_sensitivity = 1;

    float sensitivity() const { return m_sensitivity; }
    void sensitivity(float v) { m_sensitivity = v; }
    engine::Vec2 moveDelta() const;
    bool isMoving() const;

    void Awake() override;

private:
    static inline engine::Ref<InputManager> s_singleton;
};

}  // namespace Game::InputControllers
