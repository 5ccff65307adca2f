// The interface's door to the application manager: coins, the ad gates, the
// offline-earning flags, the UTC bookkeeping, quitting and the shared events.
// Everything the simulation also uses (player data, configuration, the
// rewarded-video gate and events, analytics) goes through Game::GameLinks so
// both layers see the same state; the rest has hooks the application wires at
// start. A hook left empty falls back to a local value, which is also what
// tests use.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/GameConfig.h"
#include "app/GameDatas.h"
#include "core/BigInteger.h"
#include "engine/core/Events.h"
#include "game/GameLinks.h"

namespace Game::Scene {
class ASceneManager;
}

namespace Game::UI {

class AppLink {
public:
    struct Hooks {
        std::function<bool()> isInitialized;
        std::function<void(const core::BigInteger&)> addCoins;
        std::function<void(const core::BigInteger&)> removeCoins;
        std::function<bool()> canWatchInterstitial;
        std::function<bool()> utcInitialized;
        std::function<bool&()> canTakeOfflineEarning;
        std::function<bool&()> oeNeedToBeClaimed;
        std::function<double()> timeSinceLastAppQuit;      // seconds
        std::function<double()> hoursSinceFirstLaunch;
        std::function<engine::Event<>&()> onUTCTimeUpdated;
        std::function<void(Scene::ASceneManager*)> setCurrentSceneManager;
        std::function<void()> quit;
        std::function<void()> saveGameDatas;
        std::function<void()> showRatingPrompt;   // the rating prompt applies its own conditions
    };
    static Hooks& hooks();

    struct Local {
        bool isInitialized = true;
        bool utcInitialized = false;
        bool canTakeOfflineEarning = true;
        bool oeNeedToBeClaimed = false;
        bool canWatchInterstitial = false;
        double timeSinceLastAppQuit = 0;
        double hoursSinceFirstLaunch = 0;
        int quitCount = 0;
        int ratingPromptShown = 0;
        engine::Event<> onUTCTimeUpdated;
        Scene::ASceneManager* currentSceneManager = nullptr;
    };
    static Local& local();
    static void ResetForTests();

    static GameDatas* datas() { return GameLinks::datas(); }
    static const GameConfig* config() { return GameLinks::config(); }
    static const GameSettings& game() { return GameLinks::game(); }
    static bool enableOfflineEarning();
    static core::BigInteger& xpMax() { return GameLinks::xpMax(); }

    static bool isInitialized();
    // Coins += value, then the jackpot gauge, a save request and onCoinsChange.
    static void AddCoins(const core::BigInteger& value);
    static void RemoveCoins(const core::BigInteger& value);
    static void SaveGameDatas();
    static bool canWatchInterstitial();
    static bool canWatchRewardedVideo() { return GameLinks::canWatchRewardedVideo(); }
    static bool utcInitialized();
    static bool canTakeOfflineEarning();
    static void canTakeOfflineEarning(bool value);
    static bool oeNeedToBeClaimed();
    static void oeNeedToBeClaimed(bool value);
    static double timeSinceLastAppQuit();
    static double GetTimeSinceFirstLaunchHours();
    static void SetCurrentSceneManager(Scene::ASceneManager* manager);
    static void Quit();
    static void ShowRatingPrompt();

    static engine::Event<>& onCoinsChange() { return GameLinks::onCoinsChange(); }
    static engine::Event<bool>& onRewardedVideoAvailabilityChange() {
        return GameLinks::onRewardedVideoAvailabilityChange();
    }
    static engine::Event<>& onUTCTimeUpdated();

    static void NewDesignEvent(const std::string& name, bool engineAnalytics, bool social, bool attribution,
                               bool analyticsService) {
        GameLinks::NewDesignEvent(name, {}, engineAnalytics, social, attribution, analyticsService);
    }
    // The (name, value name, value, social, analytics service) form.
    static void NewDesignEvent(const std::string& name, const std::string& valueName, const std::string& value,
                               bool social, bool analyticsService) {
        GameLinks::NewDesignEvent(name, {{valueName, value}}, false, social, false, analyticsService);
    }
};

}  // namespace Game::UI
