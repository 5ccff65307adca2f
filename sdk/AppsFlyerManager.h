// `AppsFlyerManager`: the attribution wrapper.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace SDKBundle {

class AppsFlyerManager {
public:
    // Configures and starts the attribution SDK. `iOSAppId` has no use on
    // this platform. While attribution is off (the player refused consent)
    // the start waits for SetEnabled(true).
    void Init(const std::string& devKey, const std::string& androidAppId, const std::string& iOSAppId);
    void TrackEvent(const std::string& event_name, const std::map<std::string, std::string>& parameters);
    void SetEnabled(bool enabled);
    bool enabled() const { return m_enabled; }

private:
    struct Keys {
        std::string devKey, androidAppId;
    };
    void StartSdk(const Keys& keys);
    bool m_enabled = true;
    bool m_started = false;
    std::optional<Keys> m_waiting;
};

}  // namespace SDKBundle
