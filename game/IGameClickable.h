// Game elements that take taps from the touch dispatch (`MultipleUiDetector`),
// which hands every new touch to all of them under the finger at once.
#pragma once

#include "engine/gfx/ui/EventHandlers.h"

namespace Game {

class IGameClickable {
public:
    virtual ~IGameClickable() = default;
    virtual void OnPointerClick(engine::ui::PointerEventData& eventData) = 0;
};

}  // namespace Game
