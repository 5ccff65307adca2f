// Fan-out of design events to the analytics targets chosen by the caller.
#include "sdk/AnalyticsManager.h"

#include <nlohmann/json.hpp>

#include "data/GameConfig.h"
#include "sdk/SDKBundleLogs.h"
#include "sdk/SDKBundleManager.h"
#include "sdk/sim/SimEngineAnalytics.h"

namespace SDKBundle {

namespace {

// Each event goes to the engine's analytics first, since that needs no bundle, and then to the
// vendor wrappers its flags ask for. Those are reached through the bundle manager, and a missing
// manager or wrapper just drops that target. Social events also need the configuration given to
// UseConfig; it is read again for each event, so they stay off until one is set.
bool FacebookEnabled() {
    const Game::GameConfig* config = AnalyticsManager::usedConfig();
    return config && config->application.enableFacebook;
}

// The wrappers belong to the bundle manager; before it exists (or after it
// is gone) the vendor targets cannot be reached, which is worth a line in
// the log rather than a crash.
SDKBundleManager* Bundle(std::string_view eventName) {
    SDKBundleManager* bundle = SDKBundleManager::Instance();
    if (!bundle) {
        SDKBundleLogs::LogWarning("No SDK bundle: event " + std::string(eventName) +
                                  " reaches the engine analytics only");
    }
    return bundle;
}

// A player who refused consent sends nothing, not even to the engine's own
// analytics. Without a bundle (tools, tests of one layer) nobody asked.
bool TrackingAllowed() {
    const SDKBundleManager* bundle = SDKBundleManager::Instance();
    return !bundle || bundle->TrackingAllowed();
}

}  // namespace

void AnalyticsManager::SendDesignEvent(std::string_view eventName, bool engine, bool social, bool attribution,
                                       bool service) {
    if (!TrackingAllowed()) return;
    const std::string name(eventName);
    if (engine) sim::SimEngineAnalytics::CustomEvent(name);
    if (!social && !attribution && !service) return;
    SDKBundleManager* bundle = Bundle(eventName);
    if (!bundle) return;
    if (social && FacebookEnabled() && bundle->fbManager) bundle->fbManager->TrackEvent(name, {});
    if (service && bundle->firebaseHandler) bundle->firebaseHandler->LogEvent(name, std::nullopt);
    if (attribution && bundle->appsFlyerManager) bundle->appsFlyerManager->TrackEvent(name, {});
}

void AnalyticsManager::SendDesignEvent(std::string_view eventName, std::string_view valueName,
                                       const AnalyticsValue& value, bool social, bool service) {
    if (!TrackingAllowed()) return;
    const std::string name(eventName);
    AnalyticsParams params{{std::string(valueName), value}};
    nlohmann::json data = nlohmann::json::object();
    std::visit([&](const auto& v) { data[std::string(valueName)] = v; }, value);
    sim::SimEngineAnalytics::CustomEvent(name, data);
    if (!social && !service) return;
    SDKBundleManager* bundle = Bundle(eventName);
    if (!bundle) return;
    if (social && FacebookEnabled() && bundle->fbManager) bundle->fbManager->TrackEvent(name, params);
    if (service && bundle->firebaseHandler) {
        bundle->firebaseHandler->LogEvent(
            name, std::vector<FirebaseParameter>{{std::string(valueName), AnalyticsValueText(value)}});
    }
}

// Widening a float to double is exact, and the text form later recovers the short float spelling.
void AnalyticsManager::NewDesignEvent(std::string_view eventName, float value, bool social, bool service) {
    SendDesignEvent(eventName, "value", AnalyticsValue(static_cast<double>(value)), social, service);
}

}  // namespace SDKBundle
