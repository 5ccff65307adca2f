// `SDKBundle::MoPubBannerObject`: one banner the ad service was asked for.
#pragma once

#include <string>

#include "ads/AdType.h"

namespace SDKBundle {

struct MoPubBannerObject {
    std::string adUnit;
    BannerPosition position = BannerPosition::TOP;
    bool isReady = false;
};

}  // namespace SDKBundle
