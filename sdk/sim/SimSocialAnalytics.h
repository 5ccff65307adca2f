// The simulated social network's analytics SDK. Init completes later, on the
// main thread (after the set start-up time of real time, or fails when told
// to); app events logged once it runs go to the event log under the target
// "social". It can also hide the game behind its own full-screen interface.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace SDKBundle::sim {

class SimSocialAnalytics {
public:
    using InitDelegate = std::function<void()>;
    using HideDelegate = std::function<void(bool isGameShown)>;

    static bool IsInitialized();
    // Starts the SDK; `onInitComplete` is called on a later frame, whether
    // the start worked or not (IsInitialized tells). A second call while one
    // is under way only replaces the handlers.
    static void Init(InitDelegate onInitComplete, HideDelegate onHideGame);
    static void ActivateApp();
    static void LogAppEvent(const std::string& logEvent, std::optional<float> valueToSum,
                            const nlohmann::json& parameters);

    // The SDK's full-screen interface covers (false) or uncovers (true) the game.
    static void SimulateFullScreenInterface(bool isGameShown);

    static int activateCount();
    static bool initPending();

private:
    static void Tick();
};

}  // namespace SDKBundle::sim
