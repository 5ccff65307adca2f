// The simulated rewarded video screen's behaviour: skip, close and label.
#include "ads/EditorAgentRewardedVideo.h"

#include "engine/core/Time.h"
#include "engine/gfx/ui/Text.h"

namespace AdsManagement {

void EditorAgentRewardedVideo::OnClickSkip() {
    if (m_done) return;
    m_done = true;
    onSkip.Invoke();
}

void EditorAgentRewardedVideo::OnClickClose() {
    if (m_done) return;
    m_done = true;
    onClose.Invoke();
}

void EditorAgentRewardedVideo::SetPlacementId(const std::string& placementId) {
    if (m_placementIdText) m_placementIdText->SetText("Placement: " + placementId);
}

void EditorAgentRewardedVideo::Update() {
    if (autoCloseSeconds <= 0 || m_done) return;
    m_elapsed += engine::Time::unscaledDeltaTime();
    if (m_elapsed >= autoCloseSeconds) OnClickClose();
}

}  // namespace AdsManagement
