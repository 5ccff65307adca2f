// `AdsManagement::MopubVeltraneAdsAgent`: the ad agent over the SDK bundle's
// ad service. It keeps one interstitial and one rewarded video loaded,
// reloads after every show, failure and expiry with a growing delay (0.1 s,
// then 30 s more per attempt) and gives up after three attempts until a load
// succeeds, keeps the timers since the last ads, and turns the service's
// callbacks into the facade's events.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ads/AdsHandler.h"
#include "ads/IAdAgent.h"
#include "core/RunState.h"
#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Routine.h"

namespace AdsManagement {

class MopubVeltraneAdsAgent : public engine::Component,
                              public IAdAgent,
                              public SDKBundle::IAdsModule,
                              public SDKBundle::IInterstitialModule,
                              public SDKBundle::IRewardedVideoModule {
public:
    using BannerSize = IAdAgent::BannerSize;
    using BannerPosition = IAdAgent::BannerPosition;

    // Where the agent finds the ad service: the SDK bundle manager sets this
    // to its `adsManager` when it is created. Without it (or when it answers
    // none) the agent runs its own service over the simulated network. One
    // per game run.
    struct RunData {
        std::function<SDKBundle::AdsHandler*()> handlerSource;
    };
    static std::function<SDKBundle::AdsHandler*()>& handlerSource() {
        return core::CurrentRun<RunData>().handlerSource;
    }

    // The live agent; creates the persistent "MopubAdsAgent" object if none.
    static MopubVeltraneAdsAgent* singleton();
    static MopubVeltraneAdsAgent* existing();
    static bool hasBeenRewarded() { return s_hasBeenRewarded; }

    // IAdAgent
    float timeSinceLastInterstitial() const override { return m_timeSinceLastInterstitial; }
    float timeSinceLastRewardedVideo() const override { return m_timeSinceLastRewardedVideo; }
    bool isInterstitialReady() const override { return m_isIntertialReady; }
    bool isRewardedVideoAvailable() const override { return m_isRewardedReady; }
    bool Initialize() override;
    void ShowInterstitial(InterstitialCallback onEvent, std::string placementId) override;
    void ShowRewardedVideo(RewardedVideoCallback onEvent, std::string placementId) override;
    void ShowBanner(BannerPosition, BannerSize, BannerCallback) override {}
    void HideBanner() override {}
    void ResetTimer() override { m_timeSinceLastInterstitial = 0; }
    bool hasBanners() const override { return false; }

    // IAdsModule
    void AdsModuleInitialized() override;
    void AdsModuleFailedToInitialize(const std::string& error) override;
    // IInterstitialModule
    void InterstitialAdLoaded(const std::string& adUnit) override;
    void InterstitialAdFailedToLoad(const std::string& adUnit) override;
    void InterstitialShown(const std::string& adUnit) override;
    void InterstitialAdFailedToShow(const std::string& adUnit) override;
    void InterstitialClosed(const std::string& adUnit) override;
    void InterstitialClicked(const std::string& adUnit) override;
    // IRewardedVideoModule
    void RewardedVideoLoaded(const std::string& adUnit) override;
    void RewardedVideoFailedToLoad(const std::string& adUnit) override;
    void RewardedVideoShown(const std::string& adUnit) override;
    void RewardedVideoFailedToShow(const std::string& adUnit) override;
    void RewardedVideoRewardUser(const std::string& adUnit) override;
    void RewardedVideoClosed(const std::string& adUnit) override;
    void RewardedVideoClicked(const std::string& adUnit) override;

    void OnInterstitialExpiredEvent(const std::string& adUnitId);
    void RewardedVideoLeavingApplication(const std::string& adUnitId);
    // An expired rewarded video: not ready any more, load another.
    void OnRewardedVideoExpiredEvent(const std::string& adUnitId);

    // Read for support and tests.
    const std::string& interstitialId() const { return m_interstitialId; }
    const std::string& rewardedId() const { return m_rewardedId; }
    float interstitialDelay() const { return m_interstitialDelay; }
    int interstitialRequestCount() const { return m_interstitialRequestCount; }
    float rewardedDelay() const { return m_rewardedDelay; }
    int rewardedRequestCount() const { return m_rewardedRequestCount; }
    // The ad service in use (asked of the SDK bundle each time, so a service
    // that went away is never used).
    SDKBundle::AdsHandler* handler();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine RequestInsterstitielAfterDelay(std::string adUnitId);
    engine::Routine RequestRewardedAfterDelay(std::string adUnitId);
    engine::Routine ShowInterstitialWithDelay(float delay, std::string placementId);
    engine::Routine ShowRewardedVideoWithDelay(float delay, std::string placementId);
    void RestartInterstitialRequest(const std::string& adUnit);
    void RestartRewardedRequest(const std::string& adUnit);
    void SendInterstitial(InterstitialEvent e);
    void SendRewarded(RewardedVideoEvent e);
    static void LogFailure(const std::string& action, const std::string& adUnit);

    std::string m_interstitialId;
    std::string m_rewardedId;
    InterstitialCallback interstitialEventAction;
    RewardedVideoCallback rewardedVideoEventAction;
    const engine::WaitSeconds oneSecondWait{1.f};
    float m_timeSinceLastInterstitial = -1;
    bool m_isIntertialReady = false;
    float m_timeSinceLastRewardedVideo = -1;
    bool m_isRewardedReady = false;
    float m_interstitialDelay = 0.1f;
    int m_interstitialRequestCount = 0;
    engine::RoutineHandle interstitialRequestRoutine;
    float m_rewardedDelay = 0.1f;
    int m_rewardedRequestCount = 0;
    engine::RoutineHandle rewardedRequestRoutine;

    std::unique_ptr<SDKBundle::AdsHandler> m_ownHandler;
    engine::SubscriptionBag m_subscriptions;

    static inline MopubVeltraneAdsAgent* s_singleton = nullptr;
    static inline bool s_hasBeenRewarded = false;
};

}  // namespace AdsManagement
