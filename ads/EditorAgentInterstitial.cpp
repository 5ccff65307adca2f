// The simulated interstitial screen's behaviour: close button and label.
#include "ads/EditorAgentInterstitial.h"

#include "engine/core/Time.h"
#include "engine/gfx/ui/Text.h"

namespace AdsManagement {

void EditorAgentInterstitial::OnClickClose() {
    // A double tap must not close the ad twice.
    if (m_closed) return;
    m_closed = true;
    onClose.Invoke();
}

void EditorAgentInterstitial::SetPlacementId(const std::string& placementId) {
    if (m_placementIdText) m_placementIdText->SetText("Placement: " + placementId);
}

void EditorAgentInterstitial::Update() {
    if (autoCloseSeconds <= 0 || m_closed) return;
    m_elapsed += engine::Time::unscaledDeltaTime();
    if (m_elapsed >= autoCloseSeconds) OnClickClose();
}

}  // namespace AdsManagement
