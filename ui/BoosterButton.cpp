// Booster request buttons.
#include "ui/BoosterButton.h"

namespace Game::UI {

// Announces a booster request through the static onClick event and follows rewarded-video
// availability. The current state is read once after subscribing, since the event only reports
// later changes.
void BoosterButton::Start() {
    if (auto* b = button.get()) m_subscriptions += b->onClick.Subscribe([this] { OnButtonClick(); });
    m_subscriptions += m_services.App().onRewardedVideoAvailabilityChange().Subscribe([this](bool available) {
        if (auto* b = button.get()) b->isInteractable(available);
    });
    if (auto* b = button.get()) b->isInteractable(m_services.App().canWatchRewardedVideo());
}

void BoosterButton::OnDestroy() { m_subscriptions.Clear(); }

void BoosterButton::OnButtonClick() {
    onClick.Invoke(upgradeType, m_limitedBonus);
    // A listener may have destroyed this button during Invoke, so it is checked before its object
    // is used.
    if (!m_limitedBonus || !IsAlive()) return;
    engine::GameObject* hide = m_hideOnClick ? m_hideOnClick.get() : gameObject();
    hide->SetActive(false);
}

}  // namespace Game::UI
