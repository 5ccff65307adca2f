// `SDKBundle::IInterstitialModule`: interstitial events of the ad service, per ad unit.
#pragma once

#include <string>

namespace SDKBundle {

class IInterstitialModule {
public:
    virtual ~IInterstitialModule() = default;
    virtual void InterstitialAdLoaded(const std::string& adUnit) = 0;
    virtual void InterstitialAdFailedToLoad(const std::string& adUnit) = 0;
    virtual void InterstitialShown(const std::string& adUnit) = 0;
    virtual void InterstitialAdFailedToShow(const std::string& adUnit) = 0;
    virtual void InterstitialClosed(const std::string& adUnit) = 0;
    virtual void InterstitialClicked(const std::string& adUnit) = 0;
};

}  // namespace SDKBundle
