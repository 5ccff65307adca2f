// `FBAManager`: the social analytics wrapper. Events sent before the social
// SDK is ready are kept, in order, and sent once it reports that it started.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sdk/AnalyticsValue.h"

namespace SDKBundle {

class FBAManager {
public:
    std::vector<std::string> storedEvent;
    std::vector<std::pair<std::string, AnalyticsParams>> storedComplexEvent;

    FBAManager();
    ~FBAManager();
    FBAManager(const FBAManager&) = delete;
    FBAManager& operator=(const FBAManager&) = delete;

    // Starts the social SDK, or marks the app active when it already runs.
    void CheckActivation();
    void TrackEvent(const std::string& eventName, const AnalyticsParams& eventParam);

private:
    void OnInitComplete();
    void OnHideGame(bool isGameShown);
    // Init-complete handlers outlive nothing: a late one after this wrapper
    // is gone finds its token expired and does nothing.
    std::shared_ptr<FBAManager*> m_self;
};

}  // namespace SDKBundle
