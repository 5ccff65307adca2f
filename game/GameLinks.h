// The simulation's doors to the rest of the game: the application manager's
// shared state (player data, configuration, experience threshold, map flag,
// rewarded-video gate and events), the popup framework, analytics and the
// rating prompt. Those live in layers built above or beside this one, so they
// are reached through hooks that the application wires at start; every hook
// left empty falls back to a local value, which is also what tests use.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/GameConfig.h"
#include "app/GameDatas.h"
#include "core/BigInteger.h"
#include "engine/core/Component.h"
#include "engine/core/Events.h"

namespace Game {

class GameLinks {
public:
    using DesignParams = std::vector<std::pair<std::string, std::string>>;

    struct Hooks {
        std::function<GameDatas*()> datas;
        std::function<const GameConfig*()> config;
        std::function<core::BigInteger&()> xpMax;
        std::function<bool()> isMapPanelOpen;
        std::function<bool()> canWatchRewardedVideo;
        std::function<engine::Event<bool>&()> onRewardedVideoAvailabilityChange;
        std::function<engine::Event<>&()> onCoinsChange;
        // Whether a popup is open in the current scene.
        std::function<bool()> isPopupOpen;
        // The popup framework's class-wide opened / closed events.
        std::function<engine::Event<engine::Component*>&()> popupOpened;
        std::function<engine::Event<engine::Component*>&()> popupClosed;
        // Analytics design event with its four target flags (engine analytics,
        // social analytics, attribution, analytics service).
        std::function<void(const std::string&, const DesignParams&, bool, bool, bool, bool)> newDesignEvent;
        // Rating prompt custom event counter.
        std::function<void(int32_t)> ratingPromptIncrement;
        std::function<int32_t()> ratingPromptCount;
    };

    static Hooks& hooks();
    // Back to empty hooks and fresh local values (tests).
    static void ResetForTests();

    // The local stand-ins used while a hook is empty.
    struct Local {
        GameDatas* datas = nullptr;
        const GameConfig* config = nullptr;
        core::BigInteger xpMax;
        bool isMapPanelOpen = false;
        bool canWatchRewardedVideo = false;
        bool isPopupOpen = false;
        int32_t ratingPromptCount = 0;
        engine::Event<bool> onRewardedVideoAvailabilityChange;
        engine::Event<> onCoinsChange;
        engine::Event<engine::Component*> popupOpened;
        engine::Event<engine::Component*> popupClosed;
        std::vector<std::pair<std::string, DesignParams>> designEvents;  // sent while no hook is set
    };
    static Local& local();

    static GameDatas* datas();
    static const GameConfig* config();
    static const GameSettings& game();  // configuration's game settings (defaults when none)
    static core::BigInteger& xpMax();
    static bool isMapPanelOpen();
    static bool canWatchRewardedVideo();
    static engine::Event<bool>& onRewardedVideoAvailabilityChange();
    static engine::Event<>& onCoinsChange();
    static bool isPopupOpen();
    static engine::Event<engine::Component*>& popupOpened();
    static engine::Event<engine::Component*>& popupClosed();
    static void NewDesignEvent(const std::string& name, const DesignParams& params, bool engineAnalytics,
                               bool social, bool attribution, bool analyticsService);
    static void RatingPromptIncrement(int32_t amount);
    static int32_t RatingPromptCount();
};

}  // namespace Game
