// `AdsManagement::EditorAdAgent`: the ad agent of desktop runs. Its ads are
// screens of our own (an interstitial with a close button, a rewarded video
// with skip and close) and banner strips, and it sends the same event
// sequences a real agent would. Its simulated ads never fail.
#pragma once

#include <string>

#include "ads/IAdAgent.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"

namespace AdsManagement {

class EditorAdAgent : public engine::Component, public IAdAgent {
public:
    using BannerSize = IAdAgent::BannerSize;
    using BannerPosition = IAdAgent::BannerPosition;

    engine::Template interstitialPrefab;
    engine::Template rewardedVideoPrefab;
    engine::Template phoneBannerTopPrefab, phoneBannerBottomPrefab;
    engine::Template tabletBannerTopPrefab, tabletBannerBottomPrefab;
    engine::Template phoneSmartBannerTopPrefab, phoneSmartBannerBottomPrefab;
    engine::Template tabletSmartBannerTopPrefab, tabletSmartBannerBottomPrefab;

    engine::Ref<engine::GameObject> currentInterstitial;
    engine::Ref<engine::GameObject> currentRewardedVideo;
    engine::Ref<engine::GameObject> currentBanner;

    static EditorAdAgent* singleton();
    static EditorAdAgent* existing();

    static bool isLandscape();
    static bool isTabletFormat();

    float timeSinceLastInterstitial() const override { return m_timeSinceLastInterstitial; }
    float timeSinceLastRewardedVideo() const override { return m_timeSinceLastRewardedVideo; }
    // The simulated ads are always at hand once the templates are loaded.
    bool isInterstitialReady() const override { return m_initialized; }
    bool isRewardedVideoAvailable() const override { return m_initialized; }
    bool Initialize() override;
    void ShowInterstitial(InterstitialCallback onEvent, std::string placementId) override;
    void ShowRewardedVideo(RewardedVideoCallback onEvent, std::string placementId) override;
    void ShowBanner(BannerPosition position, BannerSize size, BannerCallback onEvent) override;
    void HideBanner() override;
    void ResetTimer() override { m_timeSinceLastInterstitial = 0; }
    bool hasBanners() const override { return true; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine ShowInterstitialAfterDelay(float delay, std::string placementId);
    engine::Routine ShowRewardedVideoAfterDelay(float delay, std::string placementId);
    void OnInterstitialClose(engine::Ref<engine::GameObject> screen);
    void OnRewardedVideoSkip(engine::Ref<engine::GameObject> screen);
    void OnRewardedVideoClose(engine::Ref<engine::GameObject> screen);
    const engine::Template* BannerTemplate(BannerPosition position, BannerSize size) const;
    void SendInterstitial(InterstitialEvent e);
    void SendRewarded(RewardedVideoEvent e);

    InterstitialCallback interstitialEventAction;
    RewardedVideoCallback rewardedVideoEventAction;
    BannerCallback bannerEventAction;
    float m_timeSinceLastInterstitial = -1;
    float m_timeSinceLastRewardedVideo = -1;
    bool m_initialized = false;

    static inline EditorAdAgent* s_singleton = nullptr;
};

}  // namespace AdsManagement
