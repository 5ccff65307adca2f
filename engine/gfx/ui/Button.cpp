// Push button click.
#include "engine/gfx/ui/Button.h"

namespace engine::ui {

// Only pointer button 0 reaches Press, which invokes onClick while the widget is interactable.
void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != 0) return;
    Press();
}

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace engine::ui
