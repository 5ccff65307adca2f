// The editor agent's full-screen ads: label, single end and auto-close.
#include "ads/EditorAgentScreen.h"

#include "engine/core/Time.h"
#include "engine/gfx/ui/Text.h"

namespace AdsManagement {

bool EditorAgentScreen::Finish() {
    if (m_done) return false;
    m_done = true;
    return true;
}

void EditorAgentScreen::OnClickClose() {
    if (Finish()) onClose.Invoke();
}

void EditorAgentScreen::SetPlacementId(const std::string& placementId) {
    if (m_placementIdText) m_placementIdText->SetText("Placement: " + placementId);
}

void EditorAgentScreen::Update() {
    if (autoCloseSeconds <= 0 || m_done) return;
    m_elapsed += engine::Time::unscaledDeltaTime();
    if (m_elapsed >= autoCloseSeconds) OnClickClose();
}

}  // namespace AdsManagement
