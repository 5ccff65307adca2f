// Plain and tripled collect of the pending coins.
#include "ui/CollectPopup.h"

#include "core/MathHelper.h"
#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "data/Services.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/fx/Tween.h"
#include "game/FXManager.h"
#include "game/VibrationManager.h"
#include "ui/JackpotPopup.h"
#include "ui/MainSceneManager.h"
#include "ui/MainSceneUIManager.h"
#include "ui/MoneyText.h"

namespace Game::UI {

using AdsManagement::RewardedVideoEvent;

// Pays the pending coins out once per opening. SetValue begins an opening: it raises m_opening,
// drops the older video request, clears both paid flags and stores the amount. A tap then leads
// either to OnCollectCoins or, through RequestVideo, to a handler of video events. Both ways of
// collecting add coins and take the shown amount off the pending ones. The flags behind settled()
// and the pending request keep the paths from overlapping.
MainSceneUIManager* CollectPopup::ui() const { return dynamic_cast<MainSceneUIManager*>(UIManager.get()); }

Scene::MainScene::MainSceneManager* CollectPopup::sceneManager() const {
    MainSceneUIManager* m = ui();
    return m ? m->mainSceneManager() : nullptr;
}

void CollectPopup::Start() {
    AClosablePopup::Start();
    if (auto* b = m_collectCoinsButton.get()) m_buttons += b->onClick.Subscribe([this] { OnCollectCoins(); });
    if (auto* b = m_collectCoinsRewardButton.get())
        m_buttons += b->onClick.Subscribe([this] { OnCollectRewardedClick(); });
}

void CollectPopup::OnDestroy() {
    m_buttons.Clear();
    AClosablePopup::OnDestroy();
}

void CollectPopup::SetValue(const core::BigInteger& value) {
    ++m_opening;
    // A video asked for by the previous opening must not pay the amount of this one.
    m_video.Forget();
    m_rewardedVideoRewarded = false;
    m_hasCollectCoins = false;
    m_coinGain = value;
    if (m_coinGainText) m_coinGainText->SetText(MoneyText(value, 3, 3));
    ToggleCollectButtons(true);
}

// Virtual so that a derived popup can switch its own buttons at the same moments as these two.
void CollectPopup::ToggleCollectButtons(bool isActive) {
    if (auto* b = m_collectCoinsButton.get()) b->isInteractable(isActive);
    if (auto* b = m_collectCoinsRewardButton.get()) b->isInteractable(isActive);
}

void CollectPopup::OnCollectCoins() {
    // A second tap, a tap while a video is out or while the popup closes
    // after a reward must not pay this opening again.
    if (settled() || m_video.pending()) return;
    if (FXManager* fx = FXManager::Instance()) fx->PlayMoney(false);
    // Set before the coins move, so a call that comes back in during the payout stops at
    // settled().
    m_hasCollectCoins = true;
    ToggleCollectButtons(false);
    VibrationManager::Vibrate(m_services.datas(), VibrationManager::Force::Medium);
    m_services.App().AddCoins(m_coinGain);
    GameDatas& d = m_services.datas();
    // Subtracts the shown amount instead of clearing the total: with 100 shown and 30 earned while
    // the popup was open, 130 pending becomes 30.
    d.pendingCoins(d.pendingCoins() - m_coinGain);
    if (MainSceneUIManager* m = ui()) m->CloseActivePopup(true);
    m_services.Analytics().NewDesignEvent("money_collect", false, true, false, true);
    if (auto* s = sceneManager()) s->ShowInterstitial();
    d.lifetimeCollect(d.lifetimeCollect() + 1);
    if (auto* e = m_collectEvent.get()) e->Invoke();
}

bool CollectPopup::RequestVideo(void (CollectPopup::*handler)(RewardedVideoEvent)) {
    // Returns before the buttons are touched, so a refused request leaves them as the running
    // video or the finished payout set them.
    if (settled() || m_video.pending()) return false;
    auto* s = sceneManager();
    if (!s) return false;
    // Off before asking: a video that pays inside the call must find them so.
    ToggleCollectButtons(false);
    const bool sent = m_video.Ask(*this, s, [this, handler](RewardedVideoEvent e) { (this->*handler)(e); });
    // The handler may already have run inside Ask. If it paid, settled() is true and the buttons
    // stay off even when Ask reports false.
    if (!sent && !settled()) ToggleCollectButtons(true);
    return sent;
}

void CollectPopup::OnCollectRewardedClick() { RequestVideo(&CollectPopup::OnCollectVideoEnd); }

void CollectPopup::OnCollectVideoEnd(RewardedVideoEvent e) {
    switch (e) {
        case RewardedVideoEvent::Rewarded: {
            if (m_rewardedVideoRewarded || m_hasCollectCoins) return;  // a repeated reward pays nothing more
            if (FXManager* fx = FXManager::Instance()) fx->PlayMoney(true);
            m_rewardedVideoRewarded = true;
            m_video.Settle();
            m_services.Analytics().NewDesignEvent("money_collect", false, true, false, true);
            if (auto* s = sceneManager())
                s->RewardedEventSender(Scene::MainScene::MainSceneManager::RewardedType::COLLECT);
            // Only the credit is tripled. For 100 shown, 300 coins are added while 100 leave the
            // pending total on the lines below.
            m_services.App().AddCoins(m_coinGain * core::BigInteger(3));
            GameDatas& d = m_services.datas();
            d.pendingCoins(d.pendingCoins() - m_coinGain);
            CloseAfterDelay(false);
            if (MainSceneUIManager* m = ui()) {
                m->CloseProcessingPopup();
                if (auto* ev = m->m_rvColect_Event.get()) ev->Invoke();
            }
            if (auto* ev = m_collectEvent.get()) ev->Invoke();
            break;
        }
        case RewardedVideoEvent::Failed:
        case RewardedVideoEvent::Closed:
            m_video.Settle();
            // A close that arrives after the reward must not turn the buttons back on, since the
            // popup is waiting for its delayed close.
            if (m_rewardedVideoRewarded) return;
            ToggleCollectButtons(true);
            if (MainSceneUIManager* m = ui()) m->CloseProcessingPopup();
            break;
        case RewardedVideoEvent::Opened: break;
    }
}

void CollectPopup::CloseAfterDelay(bool jackpot) {
    // Copied now and compared when the delay ends: if SetValue has begun another opening by then,
    // m_opening differs and the newer popup stays open. The same test ensures that m_coinGain is
    // still the amount of this opening.
    const uint64_t opening = m_opening;
    engine::Tween::DelayedCall(0.1f, [this, opening, jackpot] {
        if (m_opening != opening || !isOpen()) return;
        // This popup closes first, because CloseActivePopup acts on the active one and the jackpot
        // popup opens next.
        if (MainSceneUIManager* m = ui()) m->CloseActivePopup(true);
        if (jackpot) {
            if (MainSceneUIManager* m = ui())
                if (auto* j = m->OpenPopup<JackpotPopup>()) j->SetLastEarnedCoin(m_coinGain);
        }
    }).SetTarget(this);
}

}  // namespace Game::UI
