// `SDKBundle::IAdsModule`: told when the ad service has started.
#pragma once

#include <string>

namespace SDKBundle {

class IAdsModule {
public:
    virtual ~IAdsModule() = default;
    virtual void AdsModuleInitialized() = 0;
    virtual void AdsModuleFailedToInitialize(const std::string& error) = 0;
};

}  // namespace SDKBundle
