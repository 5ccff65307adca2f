// `AppsFlyerManager`: the attribution wrapper.
#pragma once

#include <map>
#include <string>

namespace SDKBundle {

class AppsFlyerManager {
public:
    // Configures and starts the attribution SDK. `iOSAppId` has no use on
    // this platform.
    void Init(const std::string& devKey, const std::string& androidAppId, const std::string& iOSAppId);
    void TrackEvent(const std::string& event_name, const std::map<std::string, std::string>& parameters);
};

}  // namespace SDKBundle
