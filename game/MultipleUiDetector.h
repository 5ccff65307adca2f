// `MultipleUiDetector`: hands every new touch to every game element under the
// finger at once (overlapping tap areas all get the tap), unless a popup is
// under it or an interface control (a button over the road) takes the touch.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/gfx/ui/EventSystem.h"

namespace Game {

class MultipleUiDetector : public engine::Component {
public:
    static constexpr const char* kPopupTag = "Popup";

    engine::Ref<engine::ui::EventSystem> m_eventSystem;
    int32_t m_raycastMask = ~0;  // kept for the scene; every hit is considered

    void Start() override;
    void Update() override;
    void Raycast(engine::Vec2 touchPosition);
};

}  // namespace Game
