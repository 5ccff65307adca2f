// The attribution wrapper over the attribution SDK.
#include "sdk/AppsFlyerManager.h"

#include "sdk/sim/SimAttribution.h"

namespace SDKBundle {

// Holds back the attribution SDK's start while the wrapper is disabled: Init parks the keys, and
// SetEnabled(true) later starts the SDK with them, whereas events tracked in the meantime are
// dropped, not stored.
void AppsFlyerManager::Init(const std::string& devKey, const std::string& androidAppId, const std::string& iOSAppId) {
    (void)iOSAppId;
    if (!m_enabled) {
        m_waiting = Keys{devKey, androidAppId};
        return;
    }
    StartSdk({devKey, androidAppId});
}

void AppsFlyerManager::StartSdk(const Keys& keys) {
    m_started = true;
    sim::SimAttribution::SetDeveloperKey(keys.devKey);
    sim::SimAttribution::SetAppId(keys.androidAppId);
    sim::SimAttribution::InitSDK(keys.devKey);
}

void AppsFlyerManager::SetEnabled(bool enabled) {
    m_enabled = enabled;
    if (enabled && !m_started && m_waiting) {
        // Copied out before the reset, since StartSdk takes a reference and clearing m_waiting
        // destroys the keys it held.
        const Keys keys = *m_waiting;
        m_waiting.reset();
        StartSdk(keys);
    }
}

void AppsFlyerManager::TrackEvent(const std::string& event_name, const std::map<std::string, std::string>& parameters) {
    if (!m_enabled) return;
    sim::SimAttribution::SendEvent(event_name, parameters);
}

}  // namespace SDKBundle
