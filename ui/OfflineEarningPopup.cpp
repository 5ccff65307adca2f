// Offline earnings collect, plain and tripled.
#include "ui/OfflineEarningPopup.h"

#include "core/MathHelper.h"
#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "data/Services.h"
#include "engine/core/Log.h"
#include "game/FXManager.h"
#include "game/VibrationManager.h"
#include "ui/MainSceneManager.h"
#include "ui/MainSceneUIManager.h"
#include "ui/MoneyText.h"

namespace Game::UI {

using AdsManagement::RewardedVideoEvent;

// Pays out one offline amount, either as it is or three times over after a rewarded video.
// SetValue must come first: it stores the amount and clears the state of the previous offer. From
// then on m_hasCollectCoins, m_rewardedVideoRewarded and the pending state of m_video together bar
// a second payment, and both click handlers test them before acting. The video's outcome arrives
// in OnCollectVideoEnd, which pays and closes the popup or gives the buttons back.
MainSceneUIManager* OfflineEarningPopup::ui() const { return dynamic_cast<MainSceneUIManager*>(UIManager.get()); }

void OfflineEarningPopup::Start() {
    AClosablePopup::Start();
    if (auto* b = m_collectCoinsButton.get()) m_buttons += b->onClick.Subscribe([this] { OnCollectCoins(); });
    if (auto* b = m_collectCoinsRewardButton.get())
        m_buttons += b->onClick.Subscribe([this] { OnCollectRewardedClick(); });
}

void OfflineEarningPopup::OnDestroy() {
    m_buttons.Clear();
    AClosablePopup::OnDestroy();
}

void OfflineEarningPopup::ToggleButtons(bool on) {
    if (auto* b = m_collectCoinsButton.get()) b->isInteractable(on);
    if (auto* b = m_collectCoinsRewardButton.get()) b->isInteractable(on);
}

void OfflineEarningPopup::SetValue(const core::BigInteger& value) {
    m_services.App().oeNeedToBeClaimed(true);
    // The old request and both flags have to go, since any of them left set would make the collect
    // handlers return at once and leave the new amount unclaimable.
    m_video.Forget();
    m_rewardedVideoRewarded = false;
    m_hasCollectCoins = false;
    m_coinGain = value;
    if (m_coinGainText) m_coinGainText->SetText(MoneyText(value, 3, 3));
    ToggleButtons(true);
}

void OfflineEarningPopup::OnCollectCoins() {
    if (m_hasCollectCoins || m_rewardedVideoRewarded || m_video.pending()) return;
    m_services.App().oeNeedToBeClaimed(false);
    m_services.App().canTakeOfflineEarning(false);
    if (FXManager* fx = FXManager::Instance()) fx->PlayMoney(false);
    // Set before the coins are added and the popup closes, so another click or a late reward finds
    // the offer taken.
    m_hasCollectCoins = true;
    ToggleButtons(false);
    VibrationManager::Vibrate(m_services.datas(), VibrationManager::Force::Medium);
    m_services.App().AddCoins(m_coinGain);
    if (MainSceneUIManager* m = ui()) m->CloseActivePopup(true);
}

void OfflineEarningPopup::OnCollectRewardedClick() {
    if (m_hasCollectCoins || m_rewardedVideoRewarded || m_video.pending()) return;
    MainSceneUIManager* m = ui();
    auto* s = m ? m->mainSceneManager() : nullptr;
    // Without a scene manager no video can be asked for; leaving before the buttons go off keeps
    // the plain collect usable.
    if (!s) return;
    // Off before asking: a video that pays inside the call must find them so.
    ToggleButtons(false);
    // A refusal alone does not bring the buttons back: if either flag was set during the call, the
    // amount is already paid and they must stay off.
    if (!m_video.Ask(*this, s, [this](RewardedVideoEvent e) { OnCollectVideoEnd(e); }) && !m_rewardedVideoRewarded &&
        !m_hasCollectCoins)
        ToggleButtons(true);
}

void OfflineEarningPopup::OnCollectVideoEnd(RewardedVideoEvent e) {
    MainSceneUIManager* m = ui();
    switch (e) {
        case RewardedVideoEvent::Rewarded:
            // A repeated Rewarded event, or one that follows a plain collect, pays nothing.
            if (m_rewardedVideoRewarded || m_hasCollectCoins) return;
            m_services.App().oeNeedToBeClaimed(false);
            m_services.App().canTakeOfflineEarning(false);
            if (FXManager* fx = FXManager::Instance()) fx->PlayMoney(true);
            m_rewardedVideoRewarded = true;
            m_video.Settle();
            if (auto* s = m ? m->mainSceneManager() : nullptr)
                s->RewardedEventSender(Scene::MainScene::MainSceneManager::RewardedType::OFFLINE_EARNING);
            // The triple replaces the plain amount and is not added to it: a gain of 100 pays 300
            // in all. It is paid even when the interface manager is missing; only the analytics
            // and the closing of popups depend on it.
            m_services.App().AddCoins(m_coinGain * core::BigInteger(3));
            if (m) {
                m->CloseProcessingPopup();
                m->CloseActivePopup(true);
            }
            break;
        case RewardedVideoEvent::Failed:
        case RewardedVideoEvent::Closed:
            m_video.Settle();
            // A Closed that follows Rewarded ends here, so the buttons stay off after payment.
            // Without a reward they come back, and the player can retry or take the plain amount.
            if (m_rewardedVideoRewarded) return;
            ToggleButtons(true);
            if (m) m->CloseProcessingPopup();
            break;
        case RewardedVideoEvent::Opened: break;
    }
}

}  // namespace Game::UI
