// Jackpot gauge and jackpot video of the collect popup.
#include "ui/CollectPopupJackpot1.h"

#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "data/Services.h"
#include "ui/MainSceneManager.h"
#include "ui/MainSceneUIManager.h"

namespace Game::UI {

using AdsManagement::RewardedVideoEvent;

// Adds a third way to collect, a jackpot spin for a video, offered once the gauge is full.
// SetValue shows either the gauge or the button, and the other overrides extend the base so that
// the new button is subscribed and switched with the rest. The click goes through the base
// RequestVideo, so its checks cover this button too. The reward adds no coins here; the amount
// passes to the jackpot popup through CloseAfterDelay.
void CollectPopupJackpot1::Start() {
    CollectPopup::Start();
    if (auto* b = m_jackpotButton.get()) m_buttons += b->onClick.Subscribe([this] { OnJackpotClick(); });
}

void CollectPopupJackpot1::SetValue(const core::BigInteger& value) {
    CollectPopup::SetValue(value);
    const float progress = m_services.datas().jackpotProgress();
    if (m_jackpotProgressBar) m_jackpotProgressBar->SetFillAmount(progress);
    // Read once per opening: 0.99 shows the frame, 1 or more shows the button.
    const bool full = progress >= 1.f;
    if (m_jackpotProgressFrame) m_jackpotProgressFrame->SetActive(!full);
    if (m_jackpotButton) m_jackpotButton->gameObject()->SetActive(full);
}

void CollectPopupJackpot1::ToggleCollectButtons(bool isActive) {
    CollectPopup::ToggleCollectButtons(isActive);
    if (auto* b = m_jackpotButton.get()) b->isInteractable(isActive);
}

void CollectPopupJackpot1::OnJackpotClick() {
    // RequestVideo takes a member of the base class, hence the cast. It holds because the handler
    // is called on this same object, which is a CollectPopupJackpot1.
    RequestVideo(static_cast<void (CollectPopup::*)(RewardedVideoEvent)>(&CollectPopupJackpot1::OnJackpotVideoEnd));
}

void CollectPopupJackpot1::OnJackpotVideoEnd(RewardedVideoEvent e) {
    switch (e) {
        case RewardedVideoEvent::Rewarded:
            if (settled()) return;
            // Marks the opening as paid, which blocks the plain and tripled collects during the
            // delay before closing.
            m_rewardedVideoRewarded = true;
            m_video.Settle();
            m_services.Analytics().NewDesignEvent("money_collect", false, true, false, true);
            if (auto* s = sceneManager())
                s->RewardedEventSender(Scene::MainScene::MainSceneManager::RewardedType::JACKPOT);
            // The jackpot popup pays the pending coins with its multiplier.
            CloseAfterDelay(true);
            if (MainSceneUIManager* m = ui()) {
                if (auto* ev = m->m_jackpotEvent.get()) ev->Invoke();
                m->CloseProcessingPopup();
            }
            break;
        case RewardedVideoEvent::Failed:
        case RewardedVideoEvent::Closed:
            m_video.Settle();
            if (m_rewardedVideoRewarded) return;
            ToggleCollectButtons(true);
            if (MainSceneUIManager* m = ui()) m->CloseProcessingPopup();
            break;
        case RewardedVideoEvent::Opened: break;
    }
}

}  // namespace Game::UI
