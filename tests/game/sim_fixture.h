// Shared fixture of the simulation tests: a fixed-step engine, fresh player
// data and configuration handed to the game as standalone services, and a minimal main-scene
// world built here (game manager, stations, toll template with its points,
// vehicle, VIP, bulldozer and alien templates).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/GameEvent.h"
#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/fx/Animator.h"
#include "engine/gfx/input/BoxCollider2D.h"
#include "engine/gfx/input/Input.h"
#include "engine/gfx/render/SpriteRenderer.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/Slider.h"
#include "engine/gfx/ui/Text.h"
#include "game/Alien.h"
#include "game/Farm.h"
#include "game/GameManager.h"
#include "game/IMainPanel.h"
#include "game/Toll.h"
#include "game/Upgrade.h"
#include "game/Vehicle.h"
#include "scenes/StandaloneServices.h"

namespace simtest {

using namespace Game;

// Counts what the game manager asks of the main panel.
class FakePanel : public engine::Component, public IMainPanel {
public:
    // The counters start at zero for each panel, and a test compares them before and after an
    // action.
    int pendingRefreshes = 0, levelShows = 0, limitedBoosters = 0;
    // Ended boosters are kept by type and in order, so a test can also notice one that is reported
    // twice.
    std::vector<Boosters::BoosterType> ended;
    void UpdatePendingCoinsDisplay() override { ++pendingRefreshes; }
    void UpdateLevel() override { ++levelShows; }
    void BoosterEnded(Boosters::BoosterType t) override { ended.push_back(t); }
    void DisplayLimitedBooster() override { ++limitedBoosters; }
};

// Heights are local to the toll, and vehicles travel downward: they appear at 12, above the screen
// top at 9, pay at 0 and leave at -6.
inline constexpr float kSpawnY = 12.f;
inline constexpr float kPayY = 0.f;
inline constexpr float kExitY = -6.f;
inline constexpr float kScreenTopY = 9.f;

// Returns a function that builds a new vehicle under the given parent each time it is called.
// Name, length and services are captured by copy, so the template may outlive the arguments it was
// made from.
inline engine::Template VehicleTemplate(std::string name, float length, const Services& services, bool vip = false) {
    return [name, length, vip, services](engine::GameObject* parent) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        // The length becomes the height of the collider, as vehicles drive along y; the width is
        // always 1.
        go->AddComponent<engine::BoxCollider2D>(engine::Vec2{1.f, length});
        go->AddComponent<engine::SpriteRenderer>()->color = engine::Color{0.8f, 0.2f, 0.2f, 1};
        go->AddComponent<engine::Animator>();
        auto* v = go->AddComponent<Vehicle>(services);
        // These fields are set after AddComponent returns, so the Vehicle constructor still sees
        // their defaults.
        v->m_vip = vip;
        v->m_goldenSprite = engine::Sprite("art/gold.svg");
        return go;
    };
}

inline engine::Template AlienTemplate() {
    return [](engine::GameObject* parent) {
        engine::GameObject* go = engine::GameObject::Create("Alien", parent);
        go->AddComponent<Alien>();
        return go;
    };
}

// Only the height varies; x and z stay 0, so the points of a toll lie on one vertical line.
inline engine::GameObject* Child(const char* name, engine::GameObject* parent, float y) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    go->transform().localPosition = engine::Vec3{0, y, 0};
    return go;
}

// Builds a complete toll each time it is called, with its points and displays as child objects.
// The toll keeps plain pointers to them, so they are valid only as long as those children exist.
inline engine::Template TollTemplate(const Services& services) {
    return [services](engine::GameObject* parent) {
        engine::GameObject* go = engine::GameObject::Create("Toll", parent);
        go->AddComponent<engine::Animator>();
        auto* toll = go->AddComponent<Toll>(services);
        toll->m_spawnPoint = &Child("Spawn", go, kSpawnY)->transform();
        toll->m_payingPoint = &Child("Pay", go, kPayY)->transform();
        toll->m_exitPoint = &Child("Exit", go, kExitY)->transform();
        toll->m_screenTop = &Child("ScreenTop", go, kScreenTopY)->transform();
        engine::GameObject* queue = engine::ui::CreateUIObject("Queue", go);
        toll->m_queueUI = queue;
        toll->m_queueText = queue->AddComponent<engine::ui::Text>();
        // The queue display starts hidden, and it is up to the game code to show it.
        queue->SetActive(false);
        engine::GameObject* tap = engine::ui::CreateUIObject("TapArea", go);
        toll->m_nextStepButton = engine::ui::RectTransform::Of(tap);
        engine::GameObject* fever = engine::ui::CreateUIObject("Fever", go);
        toll->m_feverJauge = fever->AddComponent<engine::ui::Slider>();
        toll->m_feverText = engine::ui::CreateUIObject("FeverText", go)->AddComponent<engine::ui::Text>();
        toll->m_paymentJauge = engine::ui::CreateUIObject("Payment", go)->AddComponent<engine::ui::Slider>();
        toll->m_tollPost = Child("Booth", go, kPayY)->AddComponent<engine::SpriteRenderer>();
        toll->m_tollPostSpites = {engine::Sprite("art/booth0.svg"), engine::Sprite("art/booth1.svg"),
                                  engine::Sprite("art/booth2.svg")};
        // The three models differ in length (2, 2.5 and 3), so the distances in a line depend on
        // which vehicles were spawned. The VIP below has the length of a car and differs by its
        // flag.
        toll->m_vehicleModels = {VehicleTemplate("Car", 2.f, services), VehicleTemplate("Van", 2.5f, services),
                                 VehicleTemplate("Truck", 3.f, services)};
        toll->m_vip = VehicleTemplate("Vip", 2.f, services, true);
        toll->m_buldozer = VehicleTemplate("Bulldozer", 2.f, services);
        toll->m_alien = AlienTemplate();
        return go;
    };
}

class SimTest : public ::testing::Test {
protected:
    // The steps depend on each other: the world and the static state are cleared first, the
    // configuration is filled in before the player data is loaded, and the standalone services
    // come last because they are built from both.
    void SetUp() override {
        engine::Engine::StartFreshWorld();
        engine::Input::Reset();
        Upgrade::ClearVehicleGains();
        config.game.baseXpToLevelUp = 100;
        config.game.maxFarmCount = 2;
        config.game.timeBetweenVips = 45;
        // The durations are indexed by the numeric value of the booster type, so type 0 and type 1
        // get 30 and type 2 gets 0.
        config.game.boosterTimer = {30, 30, 0};
        config.game.furyMode = true;
        GameDatasServices services;
        services.maxFarmCount = [] { return 2; };
        // The timer is read from config at each call, so a test can change it after SetUp. The
        // farm limit above is a fixed 2 and does not follow config.game.maxFarmCount.
        services.boosterTimer = [this](Boosters::BoosterType t) {
            return config.game.boosterTimer[static_cast<size_t>(t)];
        };
        datas = std::make_unique<GameDatas>(services);
        datas->LoadDatas();
        // Upgrade gets a plain pointer to the fixture's data, which is why TearDown sets it back
        // to null before the data is destroyed.
        Upgrade::SetLevelSource(datas.get());
        standalone = std::make_unique<scenes::StandaloneServices>(*datas, config);
    }
    void TearDown() override {
        // The world is replaced while the data, services and events are still alive, because its
        // components hold pointers to them. Fixture members are destroyed only after TearDown.
        engine::Engine::StartFreshWorld();
        engine::Input::Reset();
        Upgrade::SetLevelSource(nullptr);
        Upgrade::ClearVehicleGains();
    }

    Services services() { return standalone->services(); }

    // Game manager and `farmCount` stations; runs the first frame so every
    // start step has happened. With `uiReady` false the tolls stay idle.
    void BuildWorld(int farmCount = 2, bool uiReady = true) {
        // Everything is wired up before the first Step, so the start steps find the panel, the
        // events and the stations in place. Call this once per test: farms is only appended to,
        // and a second call would no longer match position and index.
        engine::GameObject* gmGo = engine::GameObject::Create("GameManager");
        panel = gmGo->AddComponent<FakePanel>();
        gm = gmGo->AddComponent<GameManager>(services());
        gm->m_mainPanel = panel;
        gm->m_vehiclePayEvent = &payEvent;
        gm->m_levelUpEvent = &levelUpEvent;
        gm->m_upgradeEvent = &upgradeEvent;
        gm->m_cityEvent = &cityEvent;
        veil = engine::GameObject::Create("Veil")->AddComponent<engine::SpriteRenderer>();
        veil->color.a = 0;
        gm->m_bonusVeil = veil;
        for (int i = 0; i < farmCount; ++i) {
            auto* farm =
                engine::GameObject::Create("Farm" + std::to_string(i))->AddComponent<Stations::Farm>(services());
            // The index equals the station's position in both farms and the manager's list,
            // provided that both were empty before.
            farm->m_index = i;
            farm->m_tollModel = TollTemplate(services());
            farms.push_back(farm);
            gm->m_farms.emplace_back(farm);
        }
        // This flag is set before the first frame so that the start steps already see it.
        gm->uiInitialized = uiReady;
        Step();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Engine::Get().Step();
    }
    void StepFor(float seconds) { engine::Engine::Get().StepFor(seconds); }

    // Neither index is checked, and the toll must already have been built by its station.
    Toll* TollAt(int farm, int lane) { return farms[farm]->m_tollPosts[lane].get(); }

    // Vehicles (and bulldozers) on the road under a toll's booth point; the
    // lane's pooled ones wait there hidden.
    static std::vector<Vehicle*> VehiclesOf(Toll* toll) {
        std::vector<Vehicle*> out;
        for (engine::Transform* ch : toll->m_payingPoint->children()) {
            // The points may have children that are not vehicles, for which GetComponent gives
            // null. Pooled vehicles are alive but inactive, so both conditions are needed.
            if (auto* v = ch->gameObject()->GetComponent<Vehicle>(); v && v->IsAlive() && v->gameObject()->activeSelf())
                out.push_back(v);
        }
        return out;
    }

    // The line from the head along nextVehicle: every link points back, no
    // member is gone, and the walk ends at the tail.
    static void ExpectLineConsistent(Toll* toll) {
        Vehicle* v = toll->m_payingVehicle.get();
        Vehicle* prev = nullptr;
        // If the links form a loop, the walk would not end by itself. The counter stops it after
        // 1000 steps, and the last check then fails.
        int guard = 0;
        while (v && v != toll->m_lastSpawnedVehicle.get() && guard++ < 1000) {
            Vehicle* next = v->nextVehicle.get();
            // Vehicles that are leaving and bulldozers are exempt from the back link check, but
            // the walk still continues through them.
            if (next && next->m_state != Vehicle::State::Exiting && !next->m_buldozer) {
                EXPECT_EQ(next->previousVehicle.get(), v) << next->gameObject()->name();
            }
            prev = v;
            v = next;
        }
        (void)prev;
        // An empty lane has no last vehicle, which is a valid state.
        if (toll->m_lastSpawnedVehicle) {
            EXPECT_TRUE(toll->m_lastSpawnedVehicle->IsAlive());
        }
        EXPECT_LT(guard, 1000);
    }

    // Declaration order matters here: standalone was given config and datas, and as the later
    // member it is destroyed before them.
    GameConfig config;
    std::unique_ptr<GameDatas> datas;
    std::unique_ptr<scenes::StandaloneServices> standalone;
    // These plain pointers refer to objects owned by the world and are null until BuildWorld;
    // after a fresh world is started they must not be used.
    GameManager* gm = nullptr;
    FakePanel* panel = nullptr;
    engine::SpriteRenderer* veil = nullptr;
    std::vector<Stations::Farm*> farms;
    // The manager keeps the addresses of these events, so they have to live longer than the world
    // it belongs to.
    Events::GameEvent payEvent{"pay"}, levelUpEvent{"levelUp"}, upgradeEvent{"upgrade"}, cityEvent{"city"};
};

}  // namespace simtest
