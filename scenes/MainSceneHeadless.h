// Running the main scene's world without its interface: for the simulate
// subcommand, the benchmarks and the tests. `MainSceneSession` owns the
// configuration and the player data for the run and wires them into the game;
// `BuildHeadlessMainScene` builds the world with a `HeadlessPanel` in the
// main panel's place.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "scenes/HeadlessPanel.h"
#include "scenes/StandaloneServices.h"

namespace scenes {

class MainSceneSession {
public:
    // `config` is the tuning to play with. With a data folder the player
    // data is read from it (the session never writes it back); without one a
    // fresh player starts.
    explicit MainSceneSession(Game::GameConfig config, std::optional<std::string> dataDir = std::nullopt);
    ~MainSceneSession();
    MainSceneSession(const MainSceneSession&) = delete;
    MainSceneSession& operator=(const MainSceneSession&) = delete;

    Game::GameDatas& datas() { return *m_datas; }
    const Game::GameConfig& config() const { return m_config; }
    // The services the world plays against (no application manager runs).
    StandaloneServices& standalone() { return *m_services; }
    Game::Services services() { return m_services->services(); }

private:
    Game::GameConfig m_config;
    std::unique_ptr<Game::GameDatas> m_datas;
    std::unique_ptr<StandaloneServices> m_services;
    std::string m_tempDir;  // scratch folder for what the run saves, removed at the end
};

// Builds the world plus a HeadlessPanel wired as the game manager's panel.
HeadlessPanel* BuildHeadlessMainScene(const Game::Services& services);

}  // namespace scenes
