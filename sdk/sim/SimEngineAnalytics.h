// The engine's own analytics service, simulated: custom events go to the
// event log under the target "engine".
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace SDKBundle::sim {

class SimEngineAnalytics {
public:
    static void CustomEvent(const std::string& customEventName);
    static void CustomEvent(const std::string& customEventName, const nlohmann::json& eventData);
};

}  // namespace SDKBundle::sim
