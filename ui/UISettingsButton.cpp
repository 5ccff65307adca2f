// The settings panel's UISettingsButton.
#include "ui/UISettingsButton.h"

#include "ui/Localization.h"

namespace Game::UI {

// A button assigned with the scene is kept; otherwise the one on the same object is used.
void UISettingsButton::Awake() {
    if (!m_button) m_button = GetComponent<PushButton>();
}

void UISettingsButton::SetState(bool enabled) {
    PushButton* b = m_button.get();
    if (!b) return;
    b->icon(enabled ? m_enabledImage : m_disableImage);
    // The tooltip fields hold localization terms, translated at each call.
    b->text(Tr(enabled ? m_enableTooltip : m_disableTooltip));
}

}  // namespace Game::UI
