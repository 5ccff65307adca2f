// Ad kinds and banner positions of the SDK bundle's ad service, and the
// `AdUnitFormat` record naming one ad unit.
#pragma once

#include <cstdint>
#include <string>

namespace SDKBundle {

enum class AdType : int32_t { INTERSTITIAL = 0, REWARDEDVIDEO = 1, BANNER = 2 };

enum class BannerPosition : int32_t {
    TOP = 0,
    TOPLEFT = 1,
    TOPRIGHT = 2,
    CENTER = 3,
    BOTTOM = 4,
    BOTTOMLEFT = 5,
    BOTTOMRIGHT = 6,
};

struct AdUnitFormat {
    std::string AdUnitName;
    std::string AdUnit;
    AdType Type = AdType::INTERSTITIAL;
};

}  // namespace SDKBundle
