// Simulation step at a heavy state: the selected station with many lanes and
// full queues, golden vehicles and the alien invasion on, a bulldozer event
// running. No rendering. Goal: a frame under 166 us.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/fx/Animator.h"
#include "engine/gfx/input/BoxCollider2D.h"
#include "engine/gfx/render/SpriteRenderer.h"
#include "game/Alien.h"
#include "game/Farm.h"
#include "game/GameManager.h"
#include "game/Toll.h"
#include "game/Upgrade.h"
#include "game/Vehicle.h"
#include "scenes/StandaloneServices.h"

namespace {

using namespace Game;

// Returns a closure that builds one vehicle each time it is called with a parent. It holds its own
// copy of the services but only the pointer to the name, so name must outlive the template; the
// string literals passed below do.
engine::Template Car(const char* name, const Services& services) {
    return [name, services](engine::GameObject* parent) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        go->AddComponent<engine::BoxCollider2D>(engine::Vec2{1.f, 2.f});
        go->AddComponent<engine::SpriteRenderer>();
        go->AddComponent<engine::Animator>();
        go->AddComponent<Vehicle>(services);
        return go;
    };
}

engine::Transform* Point(engine::GameObject* parent, const char* name, float y) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    go->transform().localPosition = engine::Vec3{0, y, 0};
    return &go->transform();
}

engine::Template TollModel(const Services& services) {
    return [services](engine::GameObject* parent) {
        engine::GameObject* go = engine::GameObject::Create("Toll", parent);
        go->AddComponent<engine::Animator>();
        auto* toll = go->AddComponent<Toll>(services);
        // Along the toll's local y axis the points run from spawn at 12, past the screen top at 9
        // and the paying point at 0, to the exit at -6.
        toll->m_spawnPoint = Point(go, "Spawn", 12);
        toll->m_payingPoint = Point(go, "Pay", 0);
        toll->m_exitPoint = Point(go, "Exit", -6);
        toll->m_screenTop = Point(go, "Top", 9);
        toll->m_vehicleModels = {Car("Car", services), Car("Van", services), Car("Truck", services)};
        toll->m_buldozer = Car("Bulldozer", services);
        toll->m_vip = Car("Vip", services);
        toll->m_alien = [](engine::GameObject* p) {
            engine::GameObject* a = engine::GameObject::Create("Alien", p);
            a->AddComponent<Alien>();
            return a;
        };
        return go;
    };
}

struct HeavyState {
    // Members are destroyed in reverse order, so app goes before the datas and config it was built
    // from.
    GameConfig config;
    std::unique_ptr<GameDatas> datas;
    std::unique_ptr<scenes::StandaloneServices> app;
    GameManager* gm = nullptr;

    explicit HeavyState(int lanes) {
        engine::Engine::StartFreshWorld();
        Upgrade::ClearVehicleGains();
        config.game.boosterTimer = {1e9f, 1e9f, 0};
        config.game.furyMode = true;
        GameDatasServices dataServices;
        dataServices.maxFarmCount = [] { return 1; };
        // Reads config through this at call time, so the object must stay at one address; its
        // unique_ptr members and own destructor rule out copying and moving.
        dataServices.boosterTimer = [this](Boosters::BoosterType t) {
            return config.game.boosterTimer[static_cast<size_t>(t)];
        };
        datas = std::make_unique<GameDatas>(dataServices);
        datas->LoadDatas();
        // Starts at 1, so with six lanes it unlocks 1 to 5 and leaves lane 0 to the loaded data.
        for (int i = 1; i < lanes; ++i) datas->UnlockLane(i);
        for (int i = 0; i < 20; ++i) datas->IncreaseUpgradeLevel(0, UpgradeType::SpawnRate);
        datas->IncreaseUpgradeLevel(0, UpgradeType::UnlockedVehicle);
        datas->IncreaseUpgradeLevel(0, UpgradeType::UnlockedVehicle);
        Upgrade::SetLevelSource(datas.get());
        app = std::make_unique<scenes::StandaloneServices>(*datas, config);
        const Services services = app->services();

        engine::GameObject* gmGo = engine::GameObject::Create("GameManager");
        gm = gmGo->AddComponent<GameManager>(services);
        auto* farm = engine::GameObject::Create("Farm")->AddComponent<Stations::Farm>(services);
        farm->m_tollModel = TollModel(services);
        gm->m_farms.emplace_back(farm);
        gm->uiInitialized = true;
        engine::Engine::Get().Step();
        datas->IncreaseBoosterTime(Boosters::BoosterType::GoldenVehicle, 1);
        datas->IncreaseBoosterTime(Boosters::BoosterType::AlienInvasion, 1);
        // Full queues, then the bulldozer on top.
        for (auto& t : farm->m_tollPosts) t->m_paymentDuration = 1e9f;
        // With payments lasting 1e9, the vehicles at the paying points do not finish, so the lanes
        // fill up during this run, before anything is timed.
        engine::Engine::Get().StepFor(30.f);
        gm->StartBuldozerEvent();
    }
    // The world goes first, while the datas and services its components were given still exist.
    // The level source is a raw pointer to datas, so it is cleared here, before the members are
    // freed.
    ~HeavyState() {
        engine::Engine::StartFreshWorld();
        Upgrade::SetLevelSource(nullptr);
    }
};

void BM_SimulationStepHeavy(benchmark::State& state) {
    HeavyState world(static_cast<int>(state.range(0)));
    // Counts steps so that the check for a finished bulldozer comes on steps 240, 480 and so on;
    // one that ends at step 250 is replaced at 480.
    int frames = 0;
    for (auto _ : state) {
        engine::Engine::Get().Step();
        // A bulldozer pass lasts a few seconds; keep one running.
        if (++frames % 240 == 0 && !world.gm->m_buldozer) world.gm->StartBuldozerEvent();
    }
}
BENCHMARK(BM_SimulationStepHeavy)->Arg(6)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
