// On/off switches and their check graphic.
#include "engine/gfx/ui/Toggle.h"

#include "engine/gfx/ui/ToggleGroup.h"

namespace engine::ui {

// Keeps a switch's state, its check graphic and its group in step. Clicks and both setters go
// through Set, which may refuse to switch off, then stores the state, has the group clear the
// others, fades the graphic and tells listeners last. Group membership follows the enabled state:
// OnEnable registers and OnDisable leaves.
void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    if (m_isOn == on) return;
    ToggleGroup* g = m_group.get();
    // A group that may not be empty keeps its only active toggle on.
    if (!on && g && isActiveAndEnabled() && !g->allowSwitchOff && g->AnyTogglesOn()) {
        auto active = g->ActiveToggles();
        if (active.size() == 1 && active.front() == this) return;
    }
    m_isOn = on;
    // m_isOn is already set here, so listeners of the toggles being switched off find this one on.
    if (on && g && isActiveAndEnabled()) g->NotifyToggleOn(this, notify);
    PlayEffect(toggleTransition == ToggleTransition::None);
    if (notify) onValueChanged.Invoke(m_isOn);
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (ToggleGroup* old = m_group.get()) old->UnregisterToggle(this);
    m_group = g;
    // A toggle that is not active yet registers later, in OnEnable.
    if (g && isActiveAndEnabled()) {
        g->RegisterToggle(this);
        if (m_isOn) g->NotifyToggleOn(this, true);
    }
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (!AcceptsPrimaryPointer(e)) return;
    SetIsOn(!m_isOn);
}

void Toggle::PlayEffect(bool instant) {
    if (Graphic* g = graphic.get()) g->CrossFadeAlpha(m_isOn ? 1.f : 0.f, instant ? 0.f : 0.1f, true);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = m_group.get()) {
        g->RegisterToggle(this);
        if (m_isOn) g->NotifyToggleOn(this, true);
    }
    PlayEffect(true);
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = m_group.get()) g->UnregisterToggle(this);
    Selectable::OnDisable();
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = m_group.get()) g->UnregisterToggle(this);
}

}  // namespace engine::ui
