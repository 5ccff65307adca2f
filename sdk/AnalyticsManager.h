// `AnalyticsManager`: the one way the game reports analytics design events.
// Flags choose the targets: the engine's analytics, the social analytics, the
// attribution SDK and the analytics service. The parameter forms always reach
// the engine's analytics.
//
//   AnalyticsManager::NewDesignEvent("game_start", 1, 1, 0, 1);
//   AnalyticsManager::NewDesignEvent("level_achieved", "level", level, true, true);
//   AnalyticsManager::NewDesignEvent("speed", 2.5f, false, true);
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/RunState.h"
#include "sdk/AnalyticsValue.h"

namespace Game {
class GameConfig;
}

namespace SDKBundle {

class AnalyticsManager {
public:
    AnalyticsManager() = delete;

    // Four flags: (engine, social, attribution, service). The flags are
    // constrained to integral types so a text never silently reads as a flag.
    template <class A, class B, class C, class D>
    requires(std::is_integral_v<A>&& std::is_integral_v<B>&& std::is_integral_v<C>&&
                 std::is_integral_v<D>) static void NewDesignEvent(std::string_view eventName, A engine, B social,
                                                                   C attribution, D service) {
        SendDesignEvent(eventName, engine != 0, social != 0, attribution != 0, service != 0);
    }

    // One parameter: engine always, then (social, service).
    template <class V>
    static void NewDesignEvent(std::string_view eventName, std::string_view valueName, const V& value, bool social,
                               bool service) {
        SendDesignEvent(eventName, valueName, ToAnalyticsValue(value), social, service);
    }

    // The parameter is named "value".
    static void NewDesignEvent(std::string_view eventName, float value, bool social, bool service);

    static void SendDesignEvent(std::string_view eventName, bool engine, bool social, bool attribution, bool service);
    static void SendDesignEvent(std::string_view eventName, std::string_view valueName, const AnalyticsValue& value,
                                bool social, bool service);

    // The configuration whose `enableFacebook` says whether events may reach
    // the social analytics (off while there is none). The application hands
    // its own over at start; it must outlive its use.
    // One per game run.
    static void UseConfig(const Game::GameConfig* config) { run().config = config; }
    static const Game::GameConfig* usedConfig() { return run().config; }

private:
    struct RunData {
        const Game::GameConfig* config = nullptr;
    };
    static RunData& run() { return core::CurrentRun<RunData>(); }
};

}  // namespace SDKBundle
