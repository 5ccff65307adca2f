// Interactable state and colour transitions of widgets.
#include "engine/gfx/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/gfx/ui/CanvasGroup.h"

namespace engine::ui {

// Keeps pointer and interactable flags, derives one selection state from them and fades the target
// graphic to that state's colour. Pointer events and SetInteractable change a flag and then call
// EvaluateAndTransition, which remembers the last state so that an unchanged one does not restart
// the fade. Update compares states as well, to catch changes coming from enclosing groups.
void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::SetInteractable(bool on) {
    if (m_interactable == on) return;
    m_interactable = on;
    // Otherwise a widget switched off while held would come back as pressed.
    if (!on) m_pointerDown = false;
    EvaluateAndTransition(false);
}

bool Selectable::IsInteractable() const { return m_interactable && m_groups.AllowInteraction(gameObject()); }

bool Selectable::IsPressed() const { return isActiveAndEnabled() && IsInteractable() && m_pointerDown; }
bool Selectable::IsHighlighted() const {
    return isActiveAndEnabled() && IsInteractable() && m_pointerInside && !m_pointerDown;
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    // The order sets the priority: disabled hides pressed, and pressed hides highlighted. Selected
    // is not produced here.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (m_pointerDown) return SelectionState::Pressed;
    if (m_pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != 0) return;
    m_pointerDown = true;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != 0) return;
    m_pointerDown = false;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    m_pointerInside = true;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    m_pointerInside = false;
    EvaluateAndTransition(false);
}

void Selectable::OnEnable() { EvaluateAndTransition(true); }

void Selectable::OnDisable() {
    m_pointerDown = false;
    m_pointerInside = false;
    // Without a remembered state, Update stays idle until the next evaluation.
    m_hasState = false;
    // Called directly because EvaluateAndTransition does nothing on an inactive widget.
    DoStateTransition(SelectionState::Normal, true);
}

void Selectable::Update() {
    // Enclosing groups can change interactability without telling us.
    if (m_hasState && currentSelectionState() != m_lastState) EvaluateAndTransition(false);
}

void Selectable::EvaluateAndTransition(bool instant) {
    if (!isActiveAndEnabled()) return;
    SelectionState s = currentSelectionState();
    // An instant request goes through even for an unchanged state, so OnEnable reapplies the tint.
    if (m_hasState && s == m_lastState && !instant) return;
    m_lastState = s;
    m_hasState = true;
    DoStateTransition(s, instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (transition != Transition::ColorTint) return;
    Graphic* g = targetGraphic.get();
    if (!g) return;
    Color c;
    switch (state) {
        case SelectionState::Normal: c = colors.normalColor; break;
        case SelectionState::Highlighted: c = colors.highlightedColor; break;
        case SelectionState::Pressed: c = colors.pressedColor; break;
        case SelectionState::Selected: c = colors.selectedColor; break;
        case SelectionState::Disabled: c = colors.disabledColor; break;
    }
    float m = colors.colorMultiplier;
    // The multiplier scales alpha too: an alpha of 0.5 with multiplier 2 becomes 1.
    c = {c.r * m, c.g * m, c.b * m, c.a * m};
    g->CrossFadeColor(c, instant ? 0.f : colors.fadeDuration, true, true);
}

}  // namespace engine::ui
