// `SDKBundle::IBannerModule`: banner events of the ad service, per ad unit and position.
#pragma once

#include <string>

#include "ads/AdType.h"

namespace SDKBundle {

// Receives what happens to banners, always with the ad unit and a position. MoPubAdsHandler makes
// these calls: loading, clicks and collapsing follow network events, while BannerDisplayed and
// BannerFailedToDisplay come straight from its ShowBanner, before that call returns.
class IBannerModule {
public:
    virtual ~IBannerModule() = default;
    virtual void BannerLoaded(const std::string& adUnit, BannerPosition position) = 0;
    virtual void BannerFailedToLoad(const std::string& adUnit, BannerPosition position) = 0;
    virtual void BannerDisplayed(const std::string& adUnit, BannerPosition position) = 0;
    virtual void BannerFailedToDisplay(const std::string& adUnit, BannerPosition position) = 0;
    virtual void BannerClicked(const std::string& adUnit, BannerPosition position) = 0;
    virtual void BannerAdClosed(const std::string& adUnit, BannerPosition position) = 0;
    virtual void BannerCollapsed(const std::string& adUnit, BannerPosition position) = 0;
};

}  // namespace SDKBundle
