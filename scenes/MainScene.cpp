// Builds the main scene's world: the camera with its veil, the touch
// dispatch, one station per configured station (30 units apart) with its
// scenery, the coin burst of collects, the game manager with its game events,
// and the screen overlay of the boosters and the tutorial.
#include "scenes/MainScene.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ads/AdsManager.h"
#include "app/ApplicationManager.h"
#include "core/RunState.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/gfx/render/Camera.h"
#include "engine/gfx/render/SpriteRenderer.h"
#include "engine/gfx/ui/Canvas.h"
#include "engine/gfx/ui/CanvasScaler.h"
#include "engine/gfx/ui/EventSystem.h"
#include "engine/gfx/ui/Physics2DRaycaster.h"
#include "engine/gfx/ui/RectTransform.h"
#include "game/Camera2DResizer.h"
#include "game/CameraTransition.h"
#include "game/Farm.h"
#include "game/GameManager.h"
#include "game/MultipleUiDetector.h"
#include "missions/MissionEvents.h"
#include "missions/MissionsContent.h"
#include "scenes/MainSceneUI.h"
#include "scenes/builders/CrossPromoUI.h"
#include "scenes/templates/Templates.h"
#include "ui/MainSceneManager.h"
#include "ui/PopupTracker.h"

using namespace engine;

namespace scenes {

namespace {

struct StationInfo {
    Color ground;
};

std::vector<StationInfo> Stations(const Game::GameConfig& config) {
    std::vector<StationInfo> out;
    for (const Game::FarmConfig& f : config.game.farmConfigs) out.push_back({f.stationBGColor});
    if (out.empty()) {
        // A configuration without stations still shows the first one.
        log::Warning("Main scene: no station configured, showing one default station");
        out.push_back({Color::FromHex("#7EC850")});
    }
    return out;
}

int32_t SelectedFarm(const Game::GameDatas& datas, int32_t stationCount) {
    return std::clamp(datas.selectedFarm(), 0, stationCount - 1);
}

}  // namespace

// One set per game run, like the missions that count them.
MainGameEvents& GameEvents() { return core::CurrentRun<MainGameEvents>(); }

Game::Events::GameEvent* CountedEvent(Game::Events::GameEvent& own) {
    Game::Events::GameEvent* shared = Game::Missions::MissionEvents::Shared().Find(own.name);
    return shared ? shared : &own;
}

namespace {

// Missions count the game manager's events: they must share its assets, and
// the table reads them when it loads. Repeating it is harmless: the same
// assets register again and the loaded table is kept.
void WireMissions(const Game::Services& services) {
    auto& ev = Game::Missions::MissionEvents::Shared();
    for (Game::Events::GameEvent* e : GameEvents().all()) ev.Register(e);
    Game::Missions::MissionsContent::LoadShared(ev);
    if (auto* content = Game::Missions::MissionsContent::shared()) content->Bind(services);
}

}  // namespace

MainSceneContext BuildMainSceneWorld(const Game::Services& appServices) {
    MainSceneContext context{appServices, nullptr};
    if (!context.services.popups) {
        // First of the scene's objects: the simulation asks it from its first frame.
        context.popupTracker = GameObject::Create("PopupTracker")->AddComponent<Game::UI::PopupTracker>();
        context.services.popups = context.popupTracker;
    }
    const Game::Services& services = context.services;
    WireMissions(services);
    const std::vector<StationInfo> stations = Stations(services.config());
    const auto stationCount = static_cast<int32_t>(stations.size());
    const int32_t selected = SelectedFarm(services.datas(), stationCount);

    // Camera: the interface frames the selected station (position and size);
    // until then it shows it as a three-lane station is shown.
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform().localPosition = {kStationSpacing * static_cast<float>(selected), 2, -1};
    auto* camera = camGo->AddComponent<Camera>();
    camera->orthographicSize = 5.8f;
    camera->backgroundColor = stations[static_cast<size_t>(selected)].ground;
    camGo->AddComponent<Game::Camera2DResizer>()->targetOrthographicSize = camera->orthographicSize;
    camGo->AddComponent<ui::Physics2DRaycaster>();
    camGo->AddComponent<Game::CameraTransition>();
    GameObject* veil = templates::BuildVeil(camGo);
    GameObject* moneyFx = templates::BuildMoneyEffect(camGo);
    moneyFx->transform().localPosition = {0, 0, 1};

    // Touch dispatch: every new touch reaches every tap area under it.
    GameObject* input = GameObject::Create("EventSystem");
    input->AddComponent<ui::EventSystem>();
    input->AddComponent<Game::MultipleUiDetector>();

    // Stations. Each starts where a one-lane station stands; adding lanes
    // slides it to keep its lanes centred.
    GameObject* world = GameObject::Create("Stations");
    std::vector<Ref<Game::Stations::Farm>> farms;
    for (int32_t i = 0; i < stationCount; ++i) {
        templates::BuildScenery(world, i, stations[static_cast<size_t>(i)].ground);
        GameObject* go = GameObject::Create("Farm " + std::to_string(i), world);
        go->transform().localPosition = {kStationSpacing * static_cast<float>(i) - 1.f, 0, 0};
        auto* farm = go->AddComponent<Game::Stations::Farm>(services);
        farm->m_index = i;
        farm->m_tollModel = templates::TollTemplate(services);
        farms.emplace_back(farm);
    }

    GameObject* gmGo = GameObject::Create("GameManager");
    auto* gm = gmGo->AddComponent<Game::GameManager>(services);
    gm->m_money = templates::GainTextTemplate();
    gm->m_farms = std::move(farms);
    gm->m_bonusVeil = veil->GetComponent<SpriteRenderer>();
    MainGameEvents& events = GameEvents();
    gm->m_levelUpEvent = CountedEvent(events.levelUp);
    gm->m_upgradeEvent = CountedEvent(events.upgrade);
    gm->m_cityEvent = CountedEvent(events.city);
    gm->m_vehiclePayEvent = CountedEvent(events.vehiclePay);
    // None when the table could not load: the game then runs without missions.
    gm->m_currentMissions = Game::Missions::MissionsContent::sharedCurrentPack();

    // Screen overlay of the world, below the interface's panels.
    GameObject* overlay = ui::CreateUIObject("Game Overlay", nullptr);
    auto* canvas = overlay->AddComponent<ui::Canvas>();
    canvas->renderMode = ui::RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = -10;
    auto* scaler = overlay->AddComponent<ui::CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    // Scaled as the interface is: its gauges ring the interface's buttons.
    scaler->screenMatchMode = ui::CanvasScaler::ScreenMatchMode::Expand;
    // Left active: the overlay hides itself at start unless golden vehicles run.
    templates::BuildFastForwardOverlay(overlay, services);
    templates::BuildBoosterGauges(overlay, services);

    // The tutorial points at the collect button, so it draws over the
    // interface (it hides itself while a popup is open) and is scaled as the
    // interface is, to stay on its buttons in any window shape.
    GameObject* guide = ui::CreateUIObject("Tutorial Overlay", nullptr);
    auto* guideCanvas = guide->AddComponent<ui::Canvas>();
    guideCanvas->renderMode = ui::RenderMode::ScreenSpaceOverlay;
    guideCanvas->sortingOrder = 11;
    auto* guideScaler = guide->AddComponent<ui::CanvasScaler>();
    guideScaler->referenceResolution = {1080, 1920};
    guideScaler->screenMatchMode = ui::CanvasScaler::ScreenMatchMode::Expand;
    templates::BuildTutorial(guide, services);
    return context;
}

void RegisterMainScene() {
    SceneManager::Register(kMainSceneName, [] {
        Game::ApplicationManager* app = Game::ApplicationManager::singleton();
        if (!app) {
            GameObject::Create("MainSceneManager")
                ->AddComponent<Game::Scene::MainScene::MainSceneManager>(Game::Services{},
                                                                         Game::AdsFacadePlayer::Shared());
            return;
        }
        MainSceneContext context = BuildMainSceneWorld(app->services());
        context.ads = &Game::AdsFacadePlayer::Shared();
        context.services.RequireAll();
        BuildMainSceneUI(context);
        BuildCrossPromoUI(context);
    });
}

}  // namespace scenes
