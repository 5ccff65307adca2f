// The main panel's rewarded offers: booster videos (chosen or offered for a
// limited time), the VIP vehicle, the strip offer and upgrade videos. One
// video at a time; every outcome closes the processing overlay and clears
// the guard, and only a rewarded video pays.
#include <cstdint>

#include "core/BigInteger.h"
#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "game/GameManager.h"
#include "game/Upgrade.h"
#include "game/Vehicle.h"
#include "ui/BoosterButton.h"
#include "ui/BoosterDisplay.h"
#include "ui/MainPanel.h"
#include "ui/MainSceneManager.h"
#include "ui/MainSceneUIManager.h"
#include "ui/Strip.h"
#include "ui/UpgradeButton.h"
#include "ui/VipPopup.h"

namespace Game::Scene::MainScene::UI {

using AdsManagement::RewardedVideoEvent;
using Boosters::BoosterType;

namespace {
// Passed as the upper bound of the draw in DisplayLimitedBooster, whose result is cast straight to
// BoosterType: the enum's values and this count must change together.
constexpr int32_t kBoosterTypeCount = 3;
// A VIP pays twenty minutes of the income of every unlocked station.
constexpr int32_t kVipIncomeSeconds = 1200;

// A booster type added to the limited draw needs a case here too, since DisplayLimitedBooster
// sends this name to analytics.
const char* LimitedDisplayEvent(BoosterType type) {
    switch (type) {
        case BoosterType::AlienInvasion: return "alien_display";
        case BoosterType::GoldenVehicle: return "gold_cars_display";
        case BoosterType::Buldozer: return "bulldozer_display";
    }
    return "";
}

// A dynamic_cast of null gives null, so the one test covers both a missing manager and a manager
// of another scene. Callers must test the result.
MainSceneManager* SceneManagerOf(::Game::UI::AUIManager* ui) {
    auto* m = dynamic_cast<::Game::UI::MainSceneUIManager*>(ui);
    return m ? m->mainSceneManager() : nullptr;
}
}  // namespace

// The handlers capture this, so the subscriptions are kept in the panel's own bag and must not
// outlive it.
void MainPanel::SubscribeRewardedOffers() {
    m_subscriptions += ::Game::UI::BoosterButton::onClick.Subscribe(
        [this](BoosterType t, bool limited) { OnBoosterButtonClick(t, limited); });
    m_subscriptions +=
        BoosterDisplay::onLimitedBoosterDisplayExpire.Subscribe([this] { OnLimitedBoosterDisplayExpire(); });
    m_subscriptions += ::Game::Vehicle::onVipClicked.Subscribe([this](::Game::Vehicle* v) { OnVipClicked(v); });
    m_subscriptions += Strip::onStripClicked.Subscribe([this] { OnStripClicked(); });
    m_subscriptions +=
        UpgradeButton::onRvClick.Subscribe([this](UpgradeButton* b) { OnRewardedUpgradeButtonClick(b); });
}

// Returns false with nothing changed while another video is out. The handler is a member function,
// called later on this panel with the video's outcome.
bool MainPanel::RequestRewardedVideo(void (MainPanel::*handler)(RewardedVideoEvent)) {
    if (m_video.pending()) return false;
    MainSceneManager* scene = SceneManagerOf(UIManager.get());
    if (!scene) {
        engine::log::Error("MainPanel: no main scene manager to show a rewarded video");
        return false;
    }
    // Cleared only after the pending check, so a refused request cannot make the running video
    // payable twice, and before Ask, so the new video starts unpaid.
    m_videoRewarded = false;
    return m_video.Ask(*this, scene, [this, handler](RewardedVideoEvent e) {
        // Opened is not an outcome. The VIP and upgrade handlers finish the request on whatever
        // event they receive, so passing it on would clear the guard while the video is still
        // starting.
        if (e != RewardedVideoEvent::Opened) (this->*handler)(e);
    });
}

// The guard is settled even when the UI manager is gone; otherwise pending() would go on refusing
// later offers.
void MainPanel::FinishRewardedVideo() {
    if (auto* m = UIManager.get()) m->CloseProcessingPopup();
    m_video.Settle();
}

void MainPanel::RestartLimitedBoosterTimer() {
    if (GameManager* gm = GameManager::Instance())
        gm->DisplayLimitedBoosterManager(m_services.config().game.delayBetweenLimitedBooster);
}

// ---- Boosters ----

void MainPanel::OnBoosterButtonClick(BoosterType type, bool isLimited) {
    m_clickedBoosterType = type;
    m_isLimitedBonus = isLimited;
    RequestRewardedVideo(&MainPanel::OnBoosterVideoEnd);
}

void MainPanel::OnBoosterVideoEnd(RewardedVideoEvent e) {
    switch (e) {
        case RewardedVideoEvent::Failed:
            FinishRewardedVideo();
            if (!m_videoRewarded) RestartLimitedBoosterTimer();
            break;
        case RewardedVideoEvent::Rewarded:
            // One grant per video, whatever the agent repeats.
            if (!m_videoRewarded) {
                // Raised before the grant, so a repeated Rewarded skips it. With Rewarded then
                // Closed, the Closed branch finds the flag set and does not restart the timer a
                // second time.
                m_videoRewarded = true;
                ActivateBooster();
            }
            FinishRewardedVideo();
            break;
        case RewardedVideoEvent::Closed:
            // A limited offer's button hid with the tap: closing the video
            // early must not end the offer cycle for the rest of the scene.
            if (!m_videoRewarded && m_isLimitedBonus) RestartLimitedBoosterTimer();
            m_videoRewarded = true;  // a late repeat pays nothing
            FinishRewardedVideo();
            break;
        case RewardedVideoEvent::Opened: break;
    }
}

// Grants m_clickedBoosterType, stored at the click. A limited offer that was taken also starts the
// wait for the next one here.
void MainPanel::ActivateBooster() {
    if (m_isLimitedBonus) RestartLimitedBoosterTimer();
    GameDatas& d = m_services.datas();
    switch (m_clickedBoosterType) {
        case BoosterType::Buldozer:
            if (GameManager* gm = GameManager::Instance()) gm->StartBuldozerEvent();
            // The bulldozer is started directly and announced to the panel here, while the other
            // two boosters are granted by adding time in GameDatas.
            BoosterStarted(BoosterType::Buldozer);
            if (auto* ev = m_bulldozerEvent.get()) ev->Invoke();
            break;
        case BoosterType::GoldenVehicle:
            d.IncreaseBoosterTime(BoosterType::GoldenVehicle, 1.0f);
            if (auto* ev = m_goldenEvent.get()) ev->Invoke();
            break;
        case BoosterType::AlienInvasion:
            d.IncreaseBoosterTime(BoosterType::AlienInvasion, 1.0f);
            if (auto* ev = m_aliensEvent.get()) ev->Invoke();
            break;
    }
    if (MainSceneManager* scene = SceneManagerOf(UIManager.get()))
        scene->BoosterRewardedEventSender(m_clickedBoosterType, false);
}

void MainPanel::DisplayLimitedBooster() {
    // Redraws until the index differs from the last one, so no booster is offered twice in a row.
    // The stored index starts at 0, so the first call rejects 0 and settles on 1 or 2. The draw
    // must offer at least two values, or the loop would not end.
    int32_t index = m_lastLimitedBoosterIndex;
    while (index == m_lastLimitedBoosterIndex) index = engine::Random::Range(0, kBoosterTypeCount);
    m_lastLimitedBoosterIndex = index;
    // With no listener there is nothing to show the offer, so no display is reported to analytics
    // either.
    if (OnDisplayLimitedBooster.Count() == 0) return;
    const auto type = static_cast<BoosterType>(index);
    OnDisplayLimitedBooster.Invoke(type);
    m_services.Analytics().NewDesignEvent(LimitedDisplayEvent(type), true, true, false, true);
}

void MainPanel::OnLimitedBoosterDisplayExpire() { RestartLimitedBoosterTimer(); }

// ---- VIP vehicle ----

void MainPanel::OnVipClicked(::Game::Vehicle* vehicle) {
    auto* m = UIManager.get();
    if (!m || m->GetActivePopup() || m_services.Popups().IsSomePopupOpened()) return;
    if (m->currentPanel.get() != this) return;
    GameManager* gm = GameManager::Instance();
    if (gm && !gm->allowVip) return;  // the rating dialog holds VIPs back while it is up
    // RequestRewardedVideo checks this again, but by then m_clickedVehicle would be overwritten
    // and the running video's reward would remove the wrong vehicle.
    if (m_video.pending()) return;
    m_clickedVehicle = vehicle;
    RequestRewardedVideo(&MainPanel::OnVipVehicleVideoEnd);
}

// Only the first Rewarded pays and removes the vehicle; Failed or an early Closed leaves it on the
// road and just finishes the request.
void MainPanel::OnVipVehicleVideoEnd(RewardedVideoEvent e) {
    if (e == RewardedVideoEvent::Rewarded && !m_videoRewarded) {
        m_videoRewarded = true;
        if (MainSceneManager* scene = SceneManagerOf(UIManager.get()))
            scene->RewardedEventSender(MainSceneManager::RewardedType::VIPVEHICLE);
        OnVipCollectCoins();
        if (::Game::Vehicle* v = m_clickedVehicle.get()) v->Remove();
        m_clickedVehicle.reset();
    }
    if (e == RewardedVideoEvent::Closed) m_videoRewarded = true;
    FinishRewardedVideo();
}

void MainPanel::OnVipCollectCoins() {
    if (auto* ev = m_vipEvent.get()) ev->Invoke();
    auto* m = UIManager.get();
    if (!m) return;
    auto* popup = m->OpenPopup<::Game::UI::VipPopup>();
    if (!popup) return;
    // The popup receives the whole amount: an earning of 50 gives 50 * 1200 = 60000.
    popup->SetValue(Upgrade::GetOfflineEarning() * core::BigInteger(kVipIncomeSeconds));
    popup->onClosed = [this] { OnCollectPopupClosed(); };
}

// ---- Strip offer ----

void MainPanel::OnStripClicked() {
    // A request that did not go out brings no video event, so the refusal is announced here;
    // otherwise the strip's listeners would wait for an answer that never comes.
    if (!RequestRewardedVideo(&MainPanel::OnStripVideoEnd)) OnStripVideoWatched.Invoke(false);
}

// Here the flag means that the outcome was announced, not only that it was paid, so Failed sets it
// too. Each video gives listeners one answer: Rewarded then Closed sends true only, Closed then a
// late Rewarded sends false only.
void MainPanel::OnStripVideoEnd(RewardedVideoEvent e) {
    switch (e) {
        case RewardedVideoEvent::Failed:
            if (!m_videoRewarded) OnStripVideoWatched.Invoke(false);
            m_videoRewarded = true;
            FinishRewardedVideo();
            break;
        case RewardedVideoEvent::Rewarded:
            if (!m_videoRewarded) {
                m_videoRewarded = true;
                OnStripVideoWatched.Invoke(true);
                if (auto* ev = m_stripEvent.get()) ev->Invoke();
                if (MainSceneManager* scene = SceneManagerOf(UIManager.get()))
                    scene->RewardedEventSender(MainSceneManager::RewardedType::STRIP);
            }
            FinishRewardedVideo();
            break;
        case RewardedVideoEvent::Closed:
            // Closed before the reward: the offer comes back, as after a failure.
            if (!m_videoRewarded) OnStripVideoWatched.Invoke(false);
            m_videoRewarded = true;
            FinishRewardedVideo();
            break;
        case RewardedVideoEvent::Opened: break;
    }
}

// ---- Upgrade videos ----

void MainPanel::OnRewardedUpgradeButtonClick(UpgradeButton* button) {
    // Tested before the button is stored, so a second click cannot redirect the running video's
    // reward to another upgrade.
    if (m_video.pending() || !button) return;
    m_clickedUpgradeButton = button;
    RequestRewardedVideo(&MainPanel::OnUpgradeVideoEnd);
}

void MainPanel::OnUpgradeVideoEnd(RewardedVideoEvent e) {
    if (e == RewardedVideoEvent::Rewarded && !m_videoRewarded) {
        m_videoRewarded = true;
        if (UpgradeButton* b = m_clickedUpgradeButton.get()) {
            // RvWatched tells which upgrade the video was for, and that type goes into the reward
            // report. If the button is gone, nothing is granted or reported.
            const UpgradeType type = b->RvWatched();
            if (MainSceneManager* scene = SceneManagerOf(UIManager.get())) scene->UpgradeRewardedEventSender(type);
        }
    }
    // Closing settles the video: a Rewarded arriving afterwards finds the flag set and grants
    // nothing.
    if (e == RewardedVideoEvent::Closed) m_videoRewarded = true;
    FinishRewardedVideo();
}

}  // namespace Game::Scene::MainScene::UI
