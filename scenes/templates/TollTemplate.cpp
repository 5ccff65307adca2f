// The toll lane template: a stretch of road with its stop line, the booth on
// the island to the left of the lane, the barrier arm across it, the points
// the vehicles drive between, and the lane's world-space interface (tap area,
// payment gauge, fever gauge with flame and text, queue label).
#include <algorithm>
#include <cmath>
#include <string>

#include "data/Palette.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/fx/Animator.h"
#include "engine/fx/Tween.h"
#include "engine/gfx/render/SpriteRenderer.h"
#include "engine/gfx/ui/Canvas.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/Kit.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/Slider.h"
#include "engine/gfx/ui/Text.h"
#include "game/NextStepButton.h"
#include "game/Toll.h"
#include "scenes/templates/TemplateParts.h"
#include "scenes/templates/Templates.h"

using namespace engine;
using namespace engine::ui;

namespace scenes::templates {

namespace {

// World canvases use 100 canvas units per world unit, so sizes read like the
// art's pixels.
constexpr float kCanvasScale = 0.01f;

using parts::Child;

const Game::Palette& kColors = Game::Palette::Standard();

// The booth art is drawn at 70 %: a narrow kiosk between lanes.
constexpr float kBoothPixelsPerUnit = 100.f / 0.7f;

SpriteRenderer* AddSprite(GameObject* go, const std::string& file, int sortingOrder, Vec2 pivot = {0.5f, 0.5f},
                          float pixelsPerUnit = 100.f) {
    auto* sr = go->AddComponent<SpriteRenderer>(Sprite("art/world/" + file, pixelsPerUnit, pivot));
    sr->sortingOrder = sortingOrder;
    return sr;
}

GameObject* WorldCanvas(GameObject* parent, const std::string& name, Vec3 local, Vec2 size, int sortingOrder) {
    GameObject* go = CreateUIObject(name, parent);
    auto* canvas = go->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::WorldSpace;
    canvas->sortingOrder = sortingOrder;
    auto* rt = go->GetComponent<RectTransform>();
    rt->sizeDelta = size;
    go->transform().localPosition = local;
    go->transform().localScale = {kCanvasScale, kCanvasScale, 1};
    return go;
}

// Counts over the road: bold, centred, on one line however long.
const kit::TextStyle kLaneWords = kit::TextStyle().Aligned(TextAnchor::MiddleCenter).Bold().OneLine();

// A display-only horizontal gauge: track, fill area and fill. Returns the
// slider; `fill` receives the fill image.
Slider* Gauge(GameObject* parent, const std::string& name, Vec2 centre, Vec2 size, Color track, Color fillColor,
              engine::ui::Image** fill) {
    GameObject* go = kit::Child(parent, name);
    kit::At(go, {0.5f, 0.5f}, centre, size);
    kit::Plain(go, "art/world/gauge_track.svg", track)->raycastTarget = false;
    GameObject* area = kit::Child(go, "Fill Area");
    kit::Stretch(area, 4, 4, 4, 4);
    GameObject* f = kit::Child(area, "Fill");
    f->GetComponent<RectTransform>()->sizeDelta = {0, 0};
    engine::ui::Image* img = kit::Plain(f, "art/world/gauge_fill.svg", fillColor);
    img->raycastTarget = false;
    auto* slider = go->AddComponent<Slider>();
    slider->fillRect = f->GetComponent<RectTransform>();
    slider->targetGraphic = img;
    slider->SetInteractable(false);
    slider->SetValueWithoutNotify(0);
    if (fill) *fill = img;
    return slider;
}

// The booth's idle and reaction animation: the barrier swings towards its
// target at a speed that follows the game's speed multiplier, and a tap makes
// the booth bounce.
struct BoothAnimation {
    Transform* barrier;
    Transform* booth;
    void operator()(Animator& a, float dt) const {
        const float target = a.GetBool("isOpen") ? 82.f : 0.f;
        const float speed = 320.f * std::max(1.f, a.GetFloat("fenceSpeed"));
        barrier->localRotation = MoveTowards(barrier->localRotation, target, speed * dt);
        if (a.ConsumeTrigger("tap")) {
            booth->localScale = {1, 1, 1};
            Tween::PunchScale(*booth, Vec3{0.12f, 0.12f, 0}, 0.25f, 6, 0.6f).SetTarget(booth->gameObject());
        }
    }
};

}  // namespace

GameObject* BuildToll(GameObject* parent, const Game::Services& services) {
    GameObject* root = GameObject::Create("Toll", parent);

    // Road: tiles of 10 units down the whole visible range of any zoom.
    GameObject* road = Child(root, "Road", {lane::kCentreX, 0, 0});
    for (float y = -lane::kRoadHalfLength + 5; y < lane::kRoadHalfLength; y += 10) {
        AddSprite(Child(road, "Tile", {0, y, 0}), "road.svg", order::kRoad);
    }
    AddSprite(Child(road, "StopLine", {0, lane::kBoothY - 0.1f, 0}), "stop_line.svg", order::kMarkings);

    // The booth stands mostly above the stop line so that its foot and the
    // gauges under it stay clear of the bottom panel.
    GameObject* boothGo = Child(root, "Booth", {0.f, lane::kBoothY + 0.45f, 0});
    SpriteRenderer* booth = AddSprite(boothGo, "booth_0.svg", order::kBooth + 1, {0.5f, 0.5f}, kBoothPixelsPerUnit);

    GameObject* barrierGo = Child(root, "Barrier", {0.32f, lane::kBoothY - 0.2f, 0});
    AddSprite(barrierGo, "barrier.svg", order::kBooth + 2, {14.f / 180.f, 0.5f});

    GameObject* spawn = Child(root, "SpawnPoint", {lane::kCentreX, lane::kSpawnY, 0});
    GameObject* paying = Child(root, "PayingPoint", {lane::kCentreX, lane::kBoothY, 0});
    GameObject* exit = Child(root, "ExitPoint", {lane::kCentreX, lane::kExitY, 0});
    GameObject* screenTop = Child(root, "ScreenTop", {lane::kCentreX, lane::kScreenTopY, 0});

    // Interface of the lane around the booth. The tap area covers the booth
    // and the visible line above it, up to the top bar.
    GameObject* ui = WorldCanvas(root, "Lane UI", {lane::kCentreX, lane::kBoothY, 0}, {220, 600}, order::kLabels);
    GameObject* tap = kit::Child(ui, "Tap Area");
    kit::At(tap, {0.5f, 0.5f}, {-10, 70}, {210, 310});
    kit::Flat(tap, Color{1, 1, 1, 0});  // invisible, but it catches taps
    auto* button = tap->AddComponent<Game::NextStepButton>(services);

    // Both gauges sit just under the barrier, in the strip of road the head
    // of the line never covers.
    Slider* payment =
        Gauge(ui, "Payment Gauge", {0, -40}, {150, 22}, kColors.ink.WithAlpha(0.8f), kColors.goodLight, nullptr);
    engine::ui::Image* feverFill = nullptr;
    Slider* fever =
        Gauge(ui, "Fever Gauge", {10, -66}, {130, 20}, kColors.ink.WithAlpha(0.8f), kColors.fever, &feverFill);
    GameObject* flameGo = Child(fever->gameObject(), "Flame", {-76, 4, 0});
    flameGo->transform().localScale = {0.32f / kCanvasScale, 0.32f / kCanvasScale, 1};
    SpriteRenderer* flame = AddSprite(flameGo, "flame.svg", order::kLabels + 1);
    flame->sortingOrder = order::kLabels + 1;
    fever->gameObject()->SetActive(false);

    // Over the booth's roof, leaning into its own lane: the outer lane's
    // booth stands at the screen's edge, and the word must not.
    GameObject* feverTextGo = kit::Child(ui, "Fever Text");
    kit::At(feverTextGo, {0.5f, 0.5f}, {-30, 158}, {200, 44});
    Text* feverText = kit::AddLabel(feverTextGo, "",
                                    kit::TextStyle(kLaneWords).Sized(34).Colored(kColors.fever).OneLine().ShrinkTo(20));

    // Queue label: its own canvas so the interface can move it under the top bar.
    GameObject* queue =
        WorldCanvas(root, "Queue UI", {lane::kCentreX, lane::kQueueLabelY, 0}, {120, 64}, order::kLabels);
    GameObject* pill = kit::Child(queue, "Pill");
    kit::Stretch(pill);
    engine::ui::Image* plate = kit::Plain(pill, "art/world/label.svg", kColors.ink.WithAlpha(230 / 255.f));
    plate->raycastTarget = false;
    GameObject* queueTextGo = kit::Child(queue, "Count");
    kit::Stretch(queueTextGo);
    // A line of a thousand vehicles and more ("+1032") shrinks into the pill.
    Text* queueText = kit::AddLabel(
        queueTextGo, "", kit::TextStyle(kLaneWords).Sized(38).Colored(Color::White()).OneLine().ShrinkTo(24));
    queue->SetActive(false);

    // The animator first: the toll takes it from its own object at start.
    auto* animator = root->AddComponent<Animator>();
    animator->SetFloat("fenceSpeed", 1);
    animator->SetBool("isOpen", false);
    animator->SetStateFunction(BoothAnimation{&barrierGo->transform(), &boothGo->transform()});

    auto* toll = root->AddComponent<Game::Toll>(services);
    toll->m_vehicleModels = VehicleTemplates(services);
    toll->m_buldozer = BulldozerTemplate(services);
    toll->m_vip = VipTemplate(services);
    toll->m_alien = AlienTemplate();
    toll->m_spawnPoint = &spawn->transform();
    toll->m_payingPoint = &paying->transform();
    toll->m_exitPoint = &exit->transform();
    toll->m_screenTop = &screenTop->transform();
    toll->m_queueUI = queue;
    toll->m_nextStepButton = tap->GetComponent<RectTransform>();
    toll->m_queueText = queueText;
    toll->m_queuePlate = plate;
    toll->m_queueColor = plate->color;
    toll->m_queueWarnColor = kColors.warning.WithAlpha(230 / 255.f);
    toll->m_paymentJauge = payment;
    toll->m_feverJauge = fever;
    toll->m_feverText = feverText;
    toll->m_feverBarColorMin = Color::FromHex("#FFD34E");
    toll->m_feverBarColorMax = Color::FromHex("#FF4B2B");
    toll->m_feverFlameColorMin = Color::FromHex("#FFE08A");
    toll->m_feverFlameColorMax = Color::FromHex("#FF3B1F");
    toll->m_feverBar = feverFill;
    toll->m_feverFlame = flame;
    toll->m_tollPost = booth;
    toll->m_maxLevel = 20;
    for (const char* file : {"booth_0.svg", "booth_1.svg", "booth_2.svg"}) {
        toll->m_tollPostSpites.push_back(Sprite(std::string("art/world/") + file, kBoothPixelsPerUnit));
    }
    button->m_toll = toll;
    return root;
}

Template TollTemplate(const Game::Services& services) {
    return [services](GameObject* parent) { return BuildToll(parent, services); };
}

}  // namespace scenes::templates
