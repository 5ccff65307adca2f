// The main scene's world run without its interface (simulation, benchmarks,
// tests): the session that wires configuration and player data into the
// game, and the world built with the stand-in for the main panel.
#include "scenes/MainSceneHeadless.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "game/GameManager.h"
#include "game/Upgrade.h"
#include "scenes/MainScene.h"

using namespace engine;

namespace scenes {

namespace {

// The lambdas keep the pointer and read the configuration at each call, so it must outlive the
// player data that holds them.
Game::GameDatasServices DataServices(const Game::GameConfig* config) {
    Game::GameDatasServices s;
    s.addVehicleGains = [] { Game::Upgrade::AddVehicleGains(); };
    s.maxFarmCount = [config] { return config->game.maxFarmCount; };
    s.getMaxFarmCount = [config] { return config->GetMaxFarmCount(); };
    s.getFarmUnlockLevel = [config](int32_t i) { return config->GetFarmUnlockLevel(i); };
    s.boosterTimer = [config](Game::Boosters::BoosterType t) {
        const auto i = static_cast<size_t>(t);
        // A booster type past the end of the configured list gets 0 seconds instead of reading out
        // of range.
        return i < config->game.boosterTimer.size() ? config->game.boosterTimer[i] : 0.f;
    };
    return s;
}

// mkdtemp replaces the six X's in place and creates the folder, so each session gets its own. A
// failure gives an empty string, which the constructor turns into an exception.
std::string MakeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tollway-sim-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

}  // namespace

MainSceneSession::MainSceneSession(Game::GameConfig config, std::optional<std::string> dataDir)
    : m_config(std::move(config)) {
    m_datas = std::make_unique<Game::GameDatas>(DataServices(&m_config));
    m_tempDir = MakeTempDir();
    if (m_tempDir.empty()) throw std::runtime_error("cannot create a temporary data folder");
    Paths::SetPersistentDataPath(dataDir ? *dataDir : m_tempDir);
    Game::Upgrade::SetLevelSource(m_datas.get());
    m_datas->LoadDatas();
    m_datas->dirty = false;
    // Whatever the game saves during the run (the missions save their
    // progress at once) lands in the scratch folder, never in the player's.
    Paths::SetPersistentDataPath(m_tempDir);
    m_services = std::make_unique<StandaloneServices>(*m_datas, m_config);
}

MainSceneSession::~MainSceneSession() {
    if (!m_tempDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_tempDir, ec);
    }
}

HeadlessPanel* BuildHeadlessMainScene(const Game::Services& services) {
    // The world comes first because it creates the game manager that the panel is attached to
    // below.
    BuildMainSceneWorld(services);
    GameObject* go = GameObject::Create("Headless Panel");
    auto* panel = go->AddComponent<HeadlessPanel>(services);
    if (Game::GameManager* gm = Game::GameManager::Instance()) gm->m_mainPanel = panel;
    return panel;
}

}  // namespace scenes
