// Frame cost of the main scene at a heavy moment: the selected station with
// every lane bought and its queues full, golden vehicles and the alien
// invasion running and a bulldozer event under way: the simulation alone, and
// whole frames drawn by the headless software renderer at 1080 x 1920.
#include <cstdlib>
#include <optional>
#include <string>

#include <benchmark/benchmark.h>

#include "data/GameConfig.h"
#include "engine/core/Engine.h"
#include "engine/core/Paths.h"
#include "engine/gfx/Graphics.h"
#include "game/GameManager.h"
#include "scenes/MainSceneHeadless.h"

namespace {

struct HeavyScene {
    std::optional<scenes::MainSceneSession> session;

    explicit HeavyScene(bool render) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::Engine::StartFreshWorld();
        engine::Paths::SetContentPath(TOLLWAY_CONTENT_DIR);
        session.emplace(Game::GameConfig::LoadFromFile(std::string(TOLLWAY_CONTENT_DIR) + "/config.json"));
        Game::GameDatas& d = session->datas();
        for (int i = 0; i < 5; ++i) d.IncreaseUpgradeLevel(0, Game::UpgradeType::UnlockedLanes);    // 6 lanes
        for (int i = 0; i < 7; ++i) d.IncreaseUpgradeLevel(0, Game::UpgradeType::UnlockedVehicle);  // every kind
        for (int i = 0; i < 12; ++i) d.IncreaseUpgradeLevel(0, Game::UpgradeType::SpawnRate);       // queues fill
        scenes::BuildHeadlessMainScene(session->services());
        engine::Engine::Get().StepFor(40.f);  // lanes built, queues full
        d.IncreaseBoosterTime(Game::Boosters::BoosterType::GoldenVehicle, 100);
        d.IncreaseBoosterTime(Game::Boosters::BoosterType::AlienInvasion, 100);
        Game::GameManager::Instance()->StartBuldozerEvent();
        engine::Engine::Get().StepFor(0.5f);
        // Rendering starts once the state is reached: warming up 40 s of
        // frames at full size would take longer than the measurement.
        if (render) {
            engine::GraphicsOptions go;
            go.headless = true;
            go.width = 1080;
            go.height = 1920;
            engine::Graphics::Init(go);
        }
    }
    ~HeavyScene() {
        if (engine::Graphics::initialized()) engine::Graphics::Shutdown();
        engine::Engine::StartFreshWorld();
        session.reset();
    }
};

void BM_MainSceneSimulationStep(benchmark::State& state) {
    HeavyScene scene(false);
    for (auto _ : state) engine::Engine::Get().Step();
}
BENCHMARK(BM_MainSceneSimulationStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A software-drawn portrait frame costs tens of milliseconds: a handful of
// frames per repetition is enough for a stable median.
void BM_MainSceneRenderedFrame(benchmark::State& state) {
    HeavyScene scene(true);
    for (auto _ : state) engine::Engine::Get().Step();
}
BENCHMARK(BM_MainSceneRenderedFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
