// The main scene: the world of toll stations (camera, stations 30 units
// apart with their lanes, game manager, effects, touch dispatch) and its
// registration, with the interface over it.
#pragma once

#include <functional>
#include <vector>

#include "core/GameEvent.h"
#include "data/Services.h"
#include "game/IMainPanel.h"

namespace Game {
class IAdPlayer;
}
namespace Game::UI {
class PopupTracker;
}

namespace scenes {

inline constexpr const char* kMainSceneName = "MainScene";
// Stations stand this far apart on the x axis.
inline constexpr float kStationSpacing = 30.f;

// Every screen is laid out for a portrait phone of this size (a wider window
// shows the game at full height between two bands).
inline constexpr int kDesignWidth = 1080, kDesignHeight = 1920;

// What the main scene's builders share: the services every component of the
// scene is built with, and the scene's popup tracker when the scene made one
// (the interface attaches its manager to it).
struct MainSceneContext {
    Game::Services services;
    Game::UI::PopupTracker* popupTracker = nullptr;
    // What shows the scene's ads: the ads facade in the game.
    Game::IAdPlayer* ads = nullptr;
};

// Builds the simulation side of the main scene into the current scene, with
// the configuration (station list) and the player data of `services`. When
// `services` has no popup state, the scene gets a popup tracker of its own.
MainSceneContext BuildMainSceneWorld(const Game::Services& services);

// Registers the scene "MainScene": the world, then the interface's panels
// and the cross-promotion's, all built with the application manager's
// services. Without an application manager the scene holds only its scene
// manager, which sends the run to the start-up scene.
void RegisterMainScene();

// The game-event assets shared by the game manager and the missions, one set
// per game run; they outlive every scene of the run.
struct MainGameEvents {
    Game::Events::GameEvent levelUp{"LevelUpEvent"};
    Game::Events::GameEvent upgrade{"UpgradeEvent"};
    Game::Events::GameEvent city{"CityEvent"};
    Game::Events::GameEvent vehiclePay{"VehiclePayEvent"};
    // Raised by the interface where the player does what they count.
    Game::Events::GameEvent aliens{"AliensEvent"};
    Game::Events::GameEvent golden{"GoldenEvent"};
    Game::Events::GameEvent bulldozer{"BulldozerEvent"};
    Game::Events::GameEvent vip{"VipEvent"};
    Game::Events::GameEvent strip{"StripEvent"};
    Game::Events::GameEvent collect{"CollectEvent"};
    Game::Events::GameEvent jackpot{"JackpotEvent"};
    Game::Events::GameEvent rewardedCollect{"RVCollectEvent"};

    std::vector<Game::Events::GameEvent*> all() {
        return {&levelUp,   &upgrade, &city,  &vehiclePay, &aliens,  &golden,
                &bulldozer, &vip,     &strip, &collect,    &jackpot, &rewardedCollect};
    }
};
// The asset the missions count under `own`'s name (the table may have
// registered another asset of that name before the scene handed `own` in).
Game::Events::GameEvent* CountedEvent(Game::Events::GameEvent& own);
MainGameEvents& GameEvents();

}  // namespace scenes
