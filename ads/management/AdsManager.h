// `AdsManagement::AdsManager`: the one static entry point for interstitials,
// rewarded videos and banners, whatever agent produces them. The agent is
// chosen by the "adAgent" setting ("editor": the simulated on-screen agent,
// "mediation": the mediation agent over the ad network) and created on first
// use.
#pragma once

#include <string>

#include "ads/AdEvents.h"
#include "ads/IAdAgent.h"
#include "core/RunState.h"
#include "engine/core/Events.h"

namespace AdsManagement {

class AdsManager {
public:
    AdsManager() = delete;

    // The facade's state in the current game run (core::RunState).
    struct RunData {
        bool isInitialized = false;
        bool haveVisibleBanner = false;
        engine::Event<BannerEvent> onBannerEvent;
    };
    static RunData& run() { return core::CurrentRun<RunData>(); }

    // Told of every banner event of the banner-capable agent.
    static engine::Event<BannerEvent>& onBannerEvent() { return run().onBannerEvent; }

    static bool isInitialized() { return run().isInitialized; }
    static bool haveAdAgent() { return true; }
    static bool haveVisibleBanner() { return run().haveVisibleBanner; }
    static float timeSinceLastInterstitial();
    static float timeSinceLastRewardedVideo();
    // Longer side over shorter side below 1.4 (4:3 and the like).
    static bool isTabletFormat();
    static bool isTabletFormat(int width, int height);
    static bool isInterstitialReady();
    static bool isRewardedVideoAvailable();

    // Initialises the agent; the layer counts as initialised whatever it answers.
    static void Initialize();

    static void ShowInterstitial(InterstitialCallback onEvent);
    static void ShowInterstitial(const std::string& placementId, InterstitialCallback onEvent);
    static bool isInterstitialPlacementCapped(const std::string& placementid);
    static void ShowRewardedVideo(RewardedVideoCallback onEvent);
    static void ShowRewardedVideo(const std::string& placementId, RewardedVideoCallback onEvent);
    static bool isRewardedVideoPlacementCapped(const std::string& placementid);

    // Only the editor agent has banners; with the mediation agent these do
    // nothing.
    static void ShowBannerBottom(bool smartBanner);
    static void ShowBannerBottom(const std::string& placementId, bool smartBanner);
    static void ShowBannerTop(bool smartBanner);
    static void ShowBannerTop(const std::string& placementId, bool smartBanner);
    static void HideBanner();
    static void ResetTimer();

    // The agent in use (created on first call). Never null.
    static IAdAgent& agent();
    // Whether the "adAgent" setting asks for the mediation agent.
    static bool usesMediationAgent();

private:
    static void ShowBanner(IAdAgent::BannerPosition position, bool smartBanner);
    static void OnBannerEvent(BannerEvent adEvent);
};

}  // namespace AdsManagement
