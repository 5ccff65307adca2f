// `SlideArea`: turns drags on the main scene (or the arrow keys) into a
// movement delta in world units, for the input manager.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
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

}  // namespace Game::InputControllers
