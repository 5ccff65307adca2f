// The main scene's manager: opens the root panel when the scene starts, is
// the one route from the interface to the ads (interstitials with the rating
// prompt as fall-back, rewarded videos behind the processing overlay), sends
// the analytics of every rewarded video that paid out, and quits when the
// player confirms leaving.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ads/AdEvents.h"
#include "ads/AdsManager.h"
#include "data/BoosterType.h"
#include "data/Services.h"
#include "data/UpgradeType.h"
#include "ui/ASceneManager.h"
#include "ui/MainSceneUIManager.h"

namespace Game::Scene::MainScene {

class MainSceneManager : public ASceneManager {
public:
    MainSceneManager(Services services, IAdPlayer& ads) : ASceneManager(services), m_ads(&ads) {}
    enum class RewardedType : int32_t {
        NONE = 0,
        BOOSTER = 1,
        COLLECT = 2,
        OFFLINE_EARNING = 3,
        STRIP = 4,
        VIPVEHICLE = 5,
        JACKPOT = 6,
    };

    // The scene's interface manager as the main scene's one (none if it is
    // of another kind).
    Game::UI::MainSceneUIManager* UI() const override;

    void Start() override;
    void ShowInterstitial();
    // False (and nothing shown) when no rewarded video may be watched now.
    bool ShowRewardedVideo(std::function<void(AdsManagement::RewardedVideoEvent)> adEvent);
    void RewardedEventSender(RewardedType type);
    void BoosterRewardedEventSender(Boosters::BoosterType clickedBoosterType, bool isLimitedBonus);
    void UpgradeRewardedEventSender(UpgradeType clickedUpgradeType);
    void LifetimeRewardedEvents();
    void OnQuit() override;

    // Placement name sent for a reward kind ("" for none).
    std::string PlacementName(RewardedType type) const;

private:
    IAdPlayer* m_ads;
    void OnInterstitialEvent(AdsManagement::InterstitialEvent e);
    void SendRewardedEvents(const std::string& placement);
};

}  // namespace Game::Scene::MainScene
