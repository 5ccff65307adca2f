// The simulated engine analytics: one event log line per custom event.
#include "sdk/sim/SimEngineAnalytics.h"

#include "sdk/sim/EventLog.h"

namespace SDKBundle::sim {

void SimEngineAnalytics::CustomEvent(const std::string& customEventName) {
    EventLog::Append("engine", customEventName, nlohmann::json::object());
}

void SimEngineAnalytics::CustomEvent(const std::string& customEventName, const nlohmann::json& eventData) {
    EventLog::Append("engine", customEventName, eventData);
}

}  // namespace SDKBundle::sim
