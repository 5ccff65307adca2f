// `SDKBundle::AdsHandler`: the SDK bundle's abstract ad service. Initialise it
// with the ad units, then request, show and query ads per unit; every event
// goes to the four listener fields (each may be empty).
#pragma once

#include <string>
#include <vector>

#include "ads/AdType.h"
#include "ads/IAdsModule.h"
#include "ads/IBannerModule.h"
#include "ads/IInterstitialModule.h"
#include "ads/IRewardedVideoModule.h"

namespace SDKBundle {

class AdsHandler {
public:
    virtual ~AdsHandler() = default;

    // Listeners are not owned; whoever sets one clears it before going away.
    IInterstitialModule* interstitialCallbacks = nullptr;
    IRewardedVideoModule* rewardedVideoCallbacks = nullptr;
    IBannerModule* bannerCallbacks = nullptr;
    IAdsModule* adsCallback = nullptr;

    virtual void InitializeAds(const std::vector<std::string>& inter, const std::vector<std::string>& banner,
                               const std::vector<std::string>& rv, IAdsModule* callbacks) = 0;
    virtual void GrantGDPR(bool status) = 0;
    virtual void ShowInterstitial(const std::string& interUnit) = 0;
    virtual void RequestInterstitial(const std::string& interUnit) = 0;
    virtual void ShowRewardedVideo(const std::string& rvUnit) = 0;
    virtual void RequestRewardedVideo(const std::string& rvUnit) = 0;
    virtual void ShowBanner(const std::string& bannerUnit, BannerPosition position) = 0;
    virtual void DestroyBanner(const std::string& bannerUnit, BannerPosition position) = 0;
    virtual void RequestBanner(const std::string& bannerUnit, BannerPosition position) = 0;
    virtual bool InterAdUnitReady(const std::string& unit) const = 0;
    virtual bool RVAdUnitReady(const std::string& unit) const = 0;
    virtual bool BannerAdUnitReady(const std::string& unit) const = 0;
};

}  // namespace SDKBundle
