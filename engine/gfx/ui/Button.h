// A push button: raises onClick when pressed and released over it while
// interactable.
#pragma once

#include "engine/core/Events.h"
#include "engine/gfx/ui/Selectable.h"

namespace engine::ui {

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    // Clicks as if tapped (if active and interactable).
    void Press();
};

}  // namespace engine::ui
