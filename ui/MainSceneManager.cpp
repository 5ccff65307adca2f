// Ad routing and reward analytics of the main scene.
#include "ui/MainSceneManager.h"

#include "ads/AdsManager.h"
#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "data/Services.h"
#include "engine/core/GameObject.h"
#include "ui/Localization.h"
#include "ui/MainPanel.h"
#include "ui/MainSceneUIManager.h"

namespace Game::Scene::MainScene {

namespace {
// The words of the processing popup while an ad loads.
std::string LoadingAdText() { return ::Game::UI::Tr("processing.loadingAd"); }
}  // namespace

// Gives null when the scene has no interface manager or one of another type, so the callers here
// test the result and otherwise go on without a popup.
Game::UI::MainSceneUIManager* MainSceneManager::UI() const {
    return dynamic_cast<Game::UI::MainSceneUIManager*>(m_UIManager.get());
}

void MainSceneManager::Start() {
    ASceneManager::Start();
    if (auto* ui = UI()) ui->OpenPanel<UI::MainPanel>(true, false);
    SetSceneReady();
}

// One call either requests an ad or, when none may be watched now, considers the rating prompt,
// never both. The processing popup opens before the ad is requested, so that a Closed or Failed
// event finds it there to close however early it arrives.
void MainSceneManager::ShowInterstitial() {
    if (m_services.App().canWatchInterstitial()) {
        if (auto* ui = UI()) ui->OpenProcessingPopup(LoadingAdText());
        // The event may come after this manager is gone, so the callback holds a Ref and tests it
        // on arrival instead of capturing a bare this.
        engine::Ref<MainSceneManager> self(this);
        auto cb = [self](AdsManagement::InterstitialEvent e) {
            if (MainSceneManager* m = self.get()) m->OnInterstitialEvent(e);
        };
        m_ads->ShowInterstitial(cb);
        return;
    }
    // A count of 0, 1 or 2 still brings up the prompt; from 3 on, a call without an ad does
    // nothing.
    if (m_services.datas().rateboxShown() <= 2) m_services.RatingPrompt().Show();
}

// The popup stays up through Opened and Shown and comes down when the ad ends, whether it was
// closed or failed.
void MainSceneManager::OnInterstitialEvent(AdsManagement::InterstitialEvent e) {
    using E = AdsManagement::InterstitialEvent;
    switch (e) {
        case E::Opened: m_services.Analytics().NewDesignEvent("ad_interstitial_shown", false, true, true, true); break;
        case E::Shown: break;
        case E::Closed:
        case E::Failed:
            if (auto* ui = UI()) ui->CloseProcessingPopup();
            break;
    }
}

// On true the processing popup is left open, and closing it falls to the handler, as
// OfflineEarningPopup::OnCollectVideoEnd does. On false the handler is dropped uncalled, so the
// caller has to restore its own buttons.
bool MainSceneManager::ShowRewardedVideo(std::function<void(AdsManagement::RewardedVideoEvent)> adEvent) {
    if (!m_services.App().canWatchRewardedVideo()) return false;
    if (auto* ui = UI()) ui->OpenProcessingPopup(LoadingAdText());
    m_ads->ShowRewardedVideo(std::move(adEvent));
    return true;
}

std::string MainSceneManager::PlacementName(RewardedType type) const {
    switch (type) {
        case RewardedType::COLLECT: return "triple";
        case RewardedType::OFFLINE_EARNING: return "triple_oe";
        case RewardedType::STRIP: {
            return m_services.datas().moneyMultiplierExtended() ? "stripe_15_min" : "stripe_5_5min";
        }
        case RewardedType::VIPVEHICLE: return "limo";
        case RewardedType::JACKPOT: return "jackpot";
        // NONE and BOOSTER end here. The empty name makes RewardedEventSender return before
        // anything is sent or counted; boosters get their names in BoosterRewardedEventSender
        // instead.
        default: return "";
    }
}

void MainSceneManager::RewardedEventSender(RewardedType type) {
    const std::string placement = PlacementName(type);
    if (placement.empty()) return;
    SendRewardedEvents(placement);
}

void MainSceneManager::BoosterRewardedEventSender(Boosters::BoosterType clickedBoosterType, bool) {
    std::string placement;
    switch (clickedBoosterType) {
        case Boosters::BoosterType::AlienInvasion: placement = "bonus_alien"; break;
        case Boosters::BoosterType::GoldenVehicle: placement = "bonus_gold_cars"; break;
        case Boosters::BoosterType::Buldozer: placement = "bonus_buldozer"; break;
        default: break;
    }
    if (placement.empty()) return;
    SendRewardedEvents(placement);
}

void MainSceneManager::UpgradeRewardedEventSender(UpgradeType clickedUpgradeType) {
    const std::string placement(UpgradeTypeName(clickedUpgradeType));
    if (placement.empty()) return;
    SendRewardedEvents(placement);
}

void MainSceneManager::SendRewardedEvents(const std::string& placement) {
    LifetimeRewardedEvents();
    m_services.Analytics().NewDesignEvent("rewarded_shown_" + placement, false, true, false, true);
    m_services.Analytics().NewDesignEvent("ad_rewarded_shown", false, false, true, false);
    m_services.Analytics().NewDesignEvent("ad_rewarded_shown", "placement", placement, true, true);
}

// Each call adds one to the lifetime count, and SendRewardedEvents already makes that call, so a
// second one for the same video would count it twice. Milestones match on equality: the 10th video
// at 50 hours sends nothing, because its window is over and no later branch takes 10, while the
// 15th at 60 hours sends 15th_rv_first_72h.
void MainSceneManager::LifetimeRewardedEvents() {
    GameDatas& d = m_services.datas();
    d.lifetimeRewardedShown(d.lifetimeRewardedShown() + 1);
    const uint32_t count = d.lifetimeRewardedShown();
    const double h = m_services.App().GetTimeSinceFirstLaunchHours();
    const char* name = nullptr;
    if (h <= 48 && count == 10)
        name = "10th_rv_first_48h";
    else if (h <= 72 && count == 15)
        name = "15th_rv_first_72h";
    else if (count == 20)
        name = "20th_rewarded";
    else if (count == 30)
        name = "30th_rewarded";
    if (name) m_services.Analytics().NewDesignEvent(name, true, true, true, true);
}

void MainSceneManager::OnQuit() { m_services.App().Quit(); }

}  // namespace Game::Scene::MainScene
