// Vehicle templates: one per vehicle kind (car, pickup, van, sports car,
// camper, box truck, bus, tanker), the VIP limousine with its crown marker and
// the bulldozer. Every vehicle is drawn nose down with its pivot at the nose,
// so a vehicle stopped one collider length behind another stands right behind
// its tail; the collider is the vehicle's length plus a small gap.
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/fx/Animator.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/gfx/input/BoxCollider2D.h"
#include "engine/gfx/render/ParticleRenderer.h"
#include "engine/gfx/render/SpriteRenderer.h"
#include "engine/gfx/ui/EventHandlers.h"
#include "game/Vehicle.h"
#include "scenes/templates/TemplateParts.h"
#include "scenes/templates/Templates.h"

using namespace engine;

namespace scenes::templates {

namespace {

VehicleKind Kind(const char* name, float artWidth, float artLength, Color tint) {
    return {name, artWidth * kVehicleScale, artLength * kVehicleScale, tint};
}

}  // namespace

// The position in this table is the kind, so reordering entries changes which vehicle a kind
// number means. The table is built on the first call and lives until the program ends, so the
// returned reference stays valid.
const std::vector<VehicleKind>& VehicleKinds() {
    // Sizes of the art (hundreds of pixels), drawn at kVehicleScale.
    static const std::vector<VehicleKind> kinds = {
        Kind("car", 0.90f, 1.50f, Color::FromHex("#E8453C")),
        Kind("pickup", 0.96f, 1.72f, Color::FromHex("#3B82D6")),
        Kind("van", 1.00f, 1.90f, Color::FromHex("#F2F2F2")),
        Kind("sports", 0.94f, 1.60f, Color::FromHex("#FFC233")),
        Kind("camper", 1.04f, 2.20f, Color::FromHex("#8FD3C4")),
        Kind("truck", 1.10f, 2.60f, Color::FromHex("#FF8A3D")),
        Kind("bus", 1.16f, 3.20f, Color::FromHex("#FFD23F")),
        Kind("tanker", 1.16f, 3.60f, Color::FromHex("#B9C3CF")),
    };
    return kinds;
}

// Derived from the table, so a new entry also extends the valid range in BuildVehicle and the list
// from VehicleTemplates.
int32_t VehicleKindCount() { return static_cast<int32_t>(VehicleKinds().size()); }

namespace {

// Taps on a vehicle's collider reach it through the event system.
class VehicleClick : public Component, public ui::IPointerClickHandler {
public:
    void OnPointerClick(ui::PointerEventData&) override {
        // The vehicle is looked up at the moment of the click because Build adds this component
        // before Game::Vehicle. Without a vehicle on the object the tap does nothing.
        if (auto* v = GetComponent<Game::Vehicle>()) v->OnClick();
    }
};

// Exhaust puffs follow the speed once the vehicle is in view; a pushed
// vehicle throws up dust.
struct VehicleAnimation {
    ParticleSystem* exhaust;
    ParticleSystem* dust;
    void operator()(Animator& a, float) const {
        const bool onScreen = a.GetBool("onScreen");
        // A vehicle creeping to a stop or standing in line puffs nothing: a
        // lone puff left over the road reads as a stray spot.
        const float speed = std::fabs(a.GetFloat("Speed"));
        // The sign of the speed is dropped, so a vehicle moving backwards puffs too. On screen, a
        // speed of 2 gives a rate of 20, while 0.15 or less gives 0.
        exhaust->rateOverTime = onScreen && speed > 0.15f ? 10.f * speed : 0.f;
        // Pushed can stay set over many calls; the check keeps a dust run in progress from being
        // restarted by each of them.
        if (a.GetBool("Pushed") && !dust->isEmitting()) dust->Play();
    }
};

struct VipMarkerAnimation {
    Transform* marker;
    SpriteRenderer* sprite;
    void operator()(Animator& a, float) const {
        const bool on = a.GetBool("vipOn");
        // While the flag is off the marker is hidden and its transform is left as it was. Position
        // and scale are computed afresh from the clock, so switching it back on needs no reset.
        sprite->SetEnabled(on);
        if (!on) return;
        const float t = Time::time();
        // Swings 0.15 either side of baseY, about 1.57 s per cycle. The scale below runs twice as
        // fast, between 0.92 and 1.08, so the marker pulses twice per bob.
        marker->localPosition.y = baseY + 0.15f * std::sin(t * 4.f);
        const float s = 1.f + 0.08f * std::sin(t * 8.f);
        marker->localScale = {s, s, 1};
    }
    // Rest height of the marker. The bob is added to this fixed value rather than to the current
    // position, so it cannot drift.
    float baseY;
};

// The builders below fill this by position, so the order of the fields matters: body, top and gold
// share a type, and swapping them would still compile.
struct Options {
    std::string name;
    Sprite body, top, gold;
    Vec2 size;  // width, length
    Color tint;
    bool vip = false;
};

// Shared assembly for the ordinary kinds, the VIP and the bulldozer. The root's origin is the nose
// and y grows towards the tail, so every offset here is a fraction of the length or a distance
// past it.
GameObject* Build(GameObject* parent, const Options& o, const Game::Services& services) {
    GameObject* root = GameObject::Create("Vehicle", parent);
    const float length = o.size.y;

    // Renderer, collider and animator come first: the vehicle reads them
    // when it is created.
    auto* body = root->AddComponent<SpriteRenderer>(o.body);
    body->color = o.tint;
    body->sortingOrder = order::kVehicle;
    // The offset is half the collider's height, so the box starts at the nose and ends one gap
    // past the tail. For the car that is 1.08 + 0.18 = 1.26 high, centred at 0.63.
    root->AddComponent<BoxCollider2D>(Vec2{o.size.x, length + kBumperGap}, Vec2{0, (length + kBumperGap) * 0.5f});
    auto* animator = root->AddComponent<Animator>();

    GameObject* topGo = parts::Child(root, "Top", {0, 0, 0});
    auto* top = topGo->AddComponent<SpriteRenderer>(o.top);
    top->sortingOrder = order::kVehicle;

    const Vec3 tail{0, length, 0};
    ParticleSystem* trail = parts::Emitter(root, "MoneyTrail", tail, "art/world/banknote.svg", order::kEffects);
    trail->rateOverTime = 5;
    trail->startLifetime = {0.6f, 0.9f};
    trail->startSpeed = {1.5f, 2.5f};
    trail->startSize = {0.35f, 0.45f};
    trail->startRotation = {-40, 40};
    trail->angle = 30;

    ParticleSystem* burst =
        parts::Emitter(root, "MoneyBurst", {0, length * 0.5f, 0}, "art/world/coin.svg", order::kEffects);
    burst->loop = false;
    burst->duration = 0.5f;
    // With no steady rate, the coins come from the burst entry set below.
    burst->rateOverTime = 0;
    burst->shape = ParticleShape::Point;
    burst->startSpeed = {2, 4};
    burst->startSize = {0.3f, 0.4f};
    burst->startLifetime = {0.4f, 0.7f};
    burst->gravityModifier = 0.4f;
    burst->SetBursts({{0, 10, 1, 0.01f}});

    ParticleSystem* streaks = parts::Emitter(root, "SpeedStreaks", tail, "art/world/streak.svg", order::kEffects);
    streaks->rateOverTime = 18;
    streaks->startLifetime = {0.2f, 0.35f};
    streaks->startSpeed = {6, 9};
    streaks->startSize = {0.35f, 0.55f};
    streaks->angle = 2;
    // Tied to the width so the streaks suit each body: about 0.45 for the car and 0.58 for the
    // bus.
    streaks->radius = o.size.x * 0.7f;
    streaks->startColor = Color{1, 1, 1, 0.45f};

    ParticleSystem* coins = parts::Emitter(root, "Coins", {0, length * 0.5f, 0}, "art/world/coin.svg", order::kEffects);
    coins->rateOverTime = 3;
    coins->startLifetime = {0.5f, 0.8f};
    coins->startSpeed = {0.8f, 1.5f};
    coins->startSize = {0.25f, 0.3f};
    coins->angle = 50;

    ParticleSystem* exhaust =
        parts::Emitter(root, "Exhaust", {o.size.x * 0.3f, length + 0.05f, 0}, "", order::kVehicle);
    exhaust->rateOverTime = 0;
    exhaust->startLifetime = {0.3f, 0.5f};
    exhaust->startSpeed = {0.3f, 0.6f};
    exhaust->startSize = {0.12f, 0.2f};
    exhaust->endSizeMultiplier = 2.5f;
    exhaust->startColor = Color{0.85f, 0.85f, 0.85f, 1.f};
    // Puffs thin out as they spread.
    exhaust->colorOverLifetimeEnabled = true;
    exhaust->colorOverLifetime.keys = {{0.f, Color{1, 1, 1, 0.45f}}, {1.f, Color{1, 1, 1, 0.f}}};
    // Started at once but with a rate of 0, so nothing shows until VehicleAnimation raises the
    // rate.
    exhaust->Play();

    ParticleSystem* dust = parts::Emitter(root, "Dust", {0, length * 0.3f, 0}, "", order::kVehicle);
    dust->rateOverTime = 12;
    dust->duration = 1.2f;
    dust->loop = false;
    dust->shape = ParticleShape::Circle;
    dust->radius = o.size.x * 0.6f;
    dust->startSpeed = {0.4f, 1.0f};
    dust->startLifetime = {0.4f, 0.7f};
    dust->startSize = {0.25f, 0.4f};
    dust->endSizeMultiplier = 2;
    dust->startColor = Color::FromHex("#C9B99A");
    dust->colorOverLifetimeEnabled = true;
    dust->colorOverLifetime.keys = {{0.f, Color{1, 1, 1, 0.6f}}, {1.f, Color{1, 1, 1, 0.f}}};

    // The animation keeps plain pointers to these two emitters, so their objects must last as long
    // as the animator runs it.
    animator->SetStateFunction(VehicleAnimation{exhaust, dust});
    root->AddComponent<VehicleClick>();

    auto* vehicle = root->AddComponent<Game::Vehicle>(services);
    // These fields are filled after AddComponent has returned, so code that runs while the vehicle
    // is being created cannot rely on them.
    vehicle->m_vip = o.vip;
    vehicle->m_moneyParticles = burst;
    vehicle->m_moneyTrails = trail;
    vehicle->m_speedParticles = streaks;
    vehicle->m_coinParticles = coins;
    vehicle->m_goldenSprite = o.gold;
    vehicle->m_topSprite = top;

    // The marker has its own animator, separate from the one that drives exhaust and dust. Its
    // height is used twice, as the starting position and as the centre of the bob: 1.656 + 0.5 =
    // 2.156 for the VIP.
    if (o.vip) {
        const float markerY = length + 0.5f;
        GameObject* marker = parts::Child(root, "VipMarker", {0, markerY, 0});
        auto* sprite = marker->AddComponent<SpriteRenderer>(Sprite("art/world/vip_marker.svg"));
        sprite->sortingOrder = order::kEffects;
        sprite->size = Vec2{0.7f, 0.7f};
        sprite->SetEnabled(false);
        auto* markerAnimator = marker->AddComponent<Animator>();
        markerAnimator->SetBool("vipOn", false);
        markerAnimator->SetStateFunction(VipMarkerAnimation{&marker->transform(), sprite, markerY});
        vehicle->m_vipAnimator = markerAnimator;
    }
    root->SetName(o.name);
    return root;
}

Sprite Art(const std::string& file) { return Sprite("art/world/" + file, 100.f / kVehicleScale, {0.5f, 0.f}); }

}  // namespace

GameObject* BuildVehicle(GameObject* parent, int32_t kind, const Game::Services& services) {
    const auto& kinds = VehicleKinds();
    // An unknown kind is logged and yields null, so callers must be ready for no object. The
    // negative test comes first, which makes the later cast to size_t sound.
    if (kind < 0 || kind >= static_cast<int32_t>(kinds.size())) {
        log::Error("No vehicle template for kind " + std::to_string(kind));
        return nullptr;
    }
    const VehicleKind& k = kinds[static_cast<size_t>(kind)];
    // One stem names the object and its three pictures: "vehicle_car" leads to vehicle_car.svg,
    // vehicle_car_top.svg and vehicle_car_gold.svg.
    const std::string stem = "vehicle_" + k.name;
    return Build(
        parent,
        {stem, Art(stem + ".svg"), Art(stem + "_top.svg"), Art(stem + "_gold.svg"), {k.width, k.length}, k.tint, false},
        services);
}

// The one builder that sets the vip flag, which is what adds the marker and its animator. The VIP
// is not in VehicleKinds, so it has no kind number and is not counted there.
GameObject* BuildVip(GameObject* parent, const Game::Services& services) {
    return Build(parent,
                 {"vehicle_vip", Art("vehicle_vip.svg"), Art("vehicle_vip_top.svg"), Art("vehicle_vip_gold.svg"),
                  Vec2{0.98f, 2.30f} * kVehicleScale, Color::White(), true},
                 services);
}

// Also outside VehicleKinds; BuildToll hands it to the toll as a separate template.
GameObject* BuildBulldozer(GameObject* parent, const Game::Services& services) {
    // Already yellow: the golden look keeps its own picture.
    return Build(parent,
                 {"bulldozer", Art("bulldozer.svg"), Art("bulldozer_top.svg"), Art("bulldozer.svg"),
                  Vec2{1.30f, 2.00f} * kVehicleScale, Color::White(), false},
                 services);
}

// The index in the result equals the kind. Nothing is built here: a vehicle is made when a
// template is called with a parent.
std::vector<Template> VehicleTemplates(const Game::Services& services) {
    std::vector<Template> out;
    for (int32_t k = 0; k < VehicleKindCount(); ++k) {
        // Both captures are copies, so the template stays usable after the loop variable and the
        // caller's services reference are gone.
        out.push_back([k, services](GameObject* parent) { return BuildVehicle(parent, k, services); });
    }
    return out;
}

Template VipTemplate(const Game::Services& services) {
    return [services](GameObject* parent) { return BuildVip(parent, services); };
}
Template BulldozerTemplate(const Game::Services& services) {
    return [services](GameObject* parent) { return BuildBulldozer(parent, services); };
}

}  // namespace scenes::templates
