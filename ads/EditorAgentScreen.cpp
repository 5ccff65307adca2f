// The editor agent's full-screen ads: label, single end and auto-close.
#include "ads/EditorAgentScreen.h"

#include "ads/EditorAdTemplates.h"
#include "engine/core/GameObject.h"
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
    if (!m_placementIdText) return;
    m_placementIdText->SetText(EditorAdTemplates::words().placement + " " + placementId);
    // Requests without a placement would leave a dangling "Placement:" on
    // screen; the label only shows when there is something to say.
    m_placementIdText->gameObject()->SetActive(!placementId.empty());
}

void EditorAgentScreen::Update() {
    if (autoCloseSeconds <= 0 || m_done) return;
    m_elapsed += engine::Time::unscaledDeltaTime();
    if (m_elapsed >= autoCloseSeconds) OnClickClose();
}

}  // namespace AdsManagement
