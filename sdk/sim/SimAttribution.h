// The simulated attribution SDK. Events sent before it is started are kept
// and written when it starts; events go to the event log under the target
// "attribution". The developer key is never written anywhere.
#pragma once

#include <map>
#include <string>

namespace SDKBundle::sim {

class SimAttribution {
public:
    static void SetDeveloperKey(const std::string& devKey);
    static void SetAppId(const std::string& appId);
    // Starts with the key; false (and nothing starts) when it differs from
    // the one set, or when the key or the application id is missing.
    static bool InitSDK(const std::string& devKey);
    static void SendEvent(const std::string& eventName, const std::map<std::string, std::string>& values);

    static bool started();
    static const std::string& appId();
    static size_t queuedCount();
};

}  // namespace SDKBundle::sim
