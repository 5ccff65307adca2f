// `IAdAgent`: what the ads facade needs of whatever produces the ads (the
// mediation agent on devices, the simulated editor agent on desktop).
#pragma once

#include <cstdint>
#include <string>

#include "ads/AdEvents.h"

namespace AdsManagement {

class IAdAgent {
public:
    // Agents re-declare these as their own nested names.
    enum class BannerSize : int32_t { PHONE_BANNER = 0, TABLET_BANNER = 1, SMART_BANNER = 2 };
    enum class BannerPosition : int32_t { TOP = 0, BOTTOM = 1 };

    virtual ~IAdAgent() = default;

    // Seconds since the last one closed; -1 until the first has.
    virtual float timeSinceLastInterstitial() const = 0;
    virtual float timeSinceLastRewardedVideo() const = 0;
    virtual bool isInterstitialReady() const = 0;
    virtual bool isRewardedVideoAvailable() const = 0;
    virtual bool Initialize() = 0;
    // Replaces the stored callback of that kind and shows after 0.5 s.
    virtual void ShowInterstitial(InterstitialCallback onEvent, std::string placementId) = 0;
    virtual void ShowRewardedVideo(RewardedVideoCallback onEvent, std::string placementId) = 0;
    virtual void ShowBanner(BannerPosition position, BannerSize size, BannerCallback onEvent) = 0;
    virtual void HideBanner() = 0;
    virtual void ResetTimer() = 0;
    // Whether the agent can show banners at all.
    virtual bool hasBanners() const = 0;
};

}  // namespace AdsManagement
