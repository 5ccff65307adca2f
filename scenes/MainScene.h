// The main scene: the world of toll stations (camera, stations 30 units
// apart with their lanes, game manager, effects, touch dispatch) and its
// registration. The interface adds its panels through AddMainSceneLayer.
#pragma once

#include <functional>

#include "core/GameEvent.h"
#include "game/IMainPanel.h"

namespace scenes {

inline constexpr const char* kMainSceneName = "MainScene";
// Stations stand this far apart on the x axis.
inline constexpr float kStationSpacing = 30.f;

// Builds the simulation side of the main scene into the current scene. Reads
// the configuration (station list) and the player data through Game::GameLinks.
void BuildMainSceneWorld();

// Registers the scene "MainScene": the world, then every added layer in order.
void RegisterMainScene();
// A builder run after the world each time the main scene is built (the
// interface's panels). Layers added after registration still apply.
void AddMainSceneLayer(std::function<void()> build);
void ClearMainSceneLayers();

// The current mission pack the game manager drives; none until the missions
// layer provides one (the game manager then runs without missions).
void SetMissionPackProvider(std::function<Game::IMissionPack*()> provider);

// The game-event assets shared by the game manager and the missions; they
// outlive every scene.
struct MainGameEvents {
    Game::Events::GameEvent levelUp{"LevelUpEvent"};
    Game::Events::GameEvent upgrade{"UpgradeEvent"};
    Game::Events::GameEvent city{"CityEvent"};
    Game::Events::GameEvent vehiclePay{"VehiclePayEvent"};
};
MainGameEvents& GameEvents();

}  // namespace scenes
