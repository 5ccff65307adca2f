// The attribution wrapper over the attribution SDK.
#include "sdk/AppsFlyerManager.h"

#include "sdk/sim/SimAttribution.h"

namespace SDKBundle {

// Passes setup and events straight to the attribution SDK. The developer key and app id are set
// before InitSDK starts it, so Init belongs before the first TrackEvent.
void AppsFlyerManager::Init(const std::string& devKey, const std::string& androidAppId, const std::string& iOSAppId) {
    (void)iOSAppId;
    sim::SimAttribution::SetDeveloperKey(devKey);
    sim::SimAttribution::SetAppId(androidAppId);
    sim::SimAttribution::InitSDK(devKey);
}

void AppsFlyerManager::TrackEvent(const std::string& event_name, const std::map<std::string, std::string>& parameters) {
    sim::SimAttribution::SendEvent(event_name, parameters);
}

}  // namespace SDKBundle
