// `AnalyticsSink`: the game's analytics service over the SDK bundle's
// design events: an event without parameters goes out once with its four
// target flags; one with parameters goes out once per parameter to the
// social analytics and the analytics service, as the bundle sends them.
#pragma once

#include "data/Services.h"
#include "sdk/AnalyticsManager.h"

namespace SDKBundle {

class AnalyticsSink : public Game::IAnalytics {
public:
    using Game::IAnalytics::NewDesignEvent;

    void NewDesignEvent(const std::string& name, const Params& params, bool engineAnalytics, bool social,
                        bool attribution, bool analyticsService) override {
        if (params.empty()) {
            AnalyticsManager::SendDesignEvent(name, engineAnalytics, social, attribution, analyticsService);
            return;
        }
        for (const auto& [valueName, value] : params)
            AnalyticsManager::NewDesignEvent(name, valueName, value, social, analyticsService);
    }
};

}  // namespace SDKBundle
