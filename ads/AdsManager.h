// `Game::AdsManager`: the game's side of the ads layer. It forwards to the
// facade, keeps the game's one callback per ad kind, mutes the sound while a
// full-screen ad plays, and keeps the first-interstitial flag and the stored
// count of rewarded views.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "ads/AdEvents.h"
#include "core/RunState.h"
#include "data/GameConfig.h"
#include "engine/core/Events.h"

namespace Game {

class AdsManager {
public:
    using InterstitialEvent = AdsManagement::InterstitialEvent;
    using RewardedVideoEvent = AdsManagement::RewardedVideoEvent;
    using BannerEvent = AdsManagement::BannerEvent;

    AdsManager() = delete;

    // The game's ads state in the current game run (core::RunState).
    class IHost;
    struct RunData {
        int32_t totalRewardedViews = 0;
        IHost* host = nullptr;
        AdsManagement::InterstitialCallback interstitialCallback;
        AdsManagement::RewardedVideoCallback rewardedVideoCallback;
        engine::Subscription bannerSubscription;
        // A show the ad service cannot serve reports Failed and then Opened
        // with no ad on screen; muting on that Opened would leave the game
        // silent until some later ad closes. Kept per request, from the show
        // to its Opened.
        bool interstitialAwaitingOpen = false;
        bool interstitialFailedBeforeOpen = false;
        bool rewardedAwaitingOpen = false;
        bool rewardedFailedBeforeOpen = false;
    };
    static RunData& run() { return core::CurrentRun<RunData>(); }

    static int32_t& totalRewardedViews() { return run().totalRewardedViews; }

    static bool isInitialized();
    static bool haveVisibleBanner();
    static bool haveAdAgent() { return true; }
    static float timeSinceLastInterstitial();
    static float timeSinceLastRewardedVideo();
    static bool isTabletFormat();
    static bool isInterstitialReady();
    static bool isRewardedVideoAvailable();

    // Once at start-up when ads are enabled.
    static void Initialize();

    // Clears the first-interstitial flag of the ads settings.
    static void ShowInterstitial(AdsManagement::InterstitialCallback onEvent);
    // Leaves the first-interstitial flag as it is.
    static void ShowInterstitial(const std::string& placementId, AdsManagement::InterstitialCallback onEvent);
    static bool isInterstitialPlacementCapped(const std::string& placementid);
    static void ShowRewardedVideo(AdsManagement::RewardedVideoCallback onEvent);
    static void ShowRewardedVideo(const std::string& placementId, AdsManagement::RewardedVideoCallback onEvent);
    static bool isRewardedVideoPlacementCapped(const std::string& placementid);

    // The game shows no banners: these do nothing.
    static void ShowBannerBottom(bool smartBanner);
    static void ShowBannerBottom(const std::string& placementId, bool smartBanner);
    static void ShowBannerTop(bool smartBanner);
    static void ShowBannerTop(const std::string& placementId, bool smartBanner);
    static void HideBanner();
    static void ResetTimer();

    static const AdsManagement::InterstitialCallback& interstitialCallback() { return run().interstitialCallback; }
    static const AdsManagement::RewardedVideoCallback& rewardedVideoCallback() { return run().rewardedVideoCallback; }

    // The application's side of the ads: sound muted while a full-screen ad
    // plays, and the ads settings whose first-interstitial flag this layer
    // keeps. Handed over by the application at start; without one the sound
    // is left alone and the flag is not kept.
    class IHost {
    public:
        virtual ~IHost() = default;
        virtual void MuteSound() = 0;
        virtual void UnMuteSound() = 0;
        virtual AdsSettings& adsSettings() = 0;
    };
    static void SetHost(IHost* host) { run().host = host; }
    static IHost* host() { return run().host; }

private:
    static void OnInterstitialEvent(InterstitialEvent adEvent);
    static void OnRewardedVideoEvent(RewardedVideoEvent adEvent);
    static void OnBannerEvent(BannerEvent adEvent);
    static void SetFirstInterstitial(bool value);
};

// The ads a scene shows. The game's scenes show them through the ads facade
// (`AdsFacadePlayer`); tests hand in a player of their own.
class IAdPlayer {
public:
    virtual ~IAdPlayer() = default;
    virtual void ShowInterstitial(AdsManagement::InterstitialCallback onEvent) = 0;
    virtual void ShowRewardedVideo(AdsManagement::RewardedVideoCallback onEvent) = 0;
};

class AdsFacadePlayer : public IAdPlayer {
public:
    static AdsFacadePlayer& Shared() {
        static AdsFacadePlayer player;
        return player;
    }
    void ShowInterstitial(AdsManagement::InterstitialCallback onEvent) override {
        AdsManager::ShowInterstitial(std::move(onEvent));
    }
    void ShowRewardedVideo(AdsManagement::RewardedVideoCallback onEvent) override {
        AdsManager::ShowRewardedVideo(std::move(onEvent));
    }
};

}  // namespace Game
