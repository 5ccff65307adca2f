// World templates around the road: the alien in its saucer, the floating gain
// text, the veil over the view, the station's ground and roadside trees, and
// the coin burst of collects.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "data/Palette.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/gfx/render/Camera.h"
#include "engine/gfx/render/ParticleRenderer.h"
#include "engine/gfx/render/SpriteRenderer.h"
#include "engine/gfx/ui/Canvas.h"
#include "engine/gfx/ui/Kit.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/Text.h"
#include "game/Alien.h"
#include "game/FXManager.h"
#include "scenes/templates/TemplateParts.h"
#include "scenes/templates/Templates.h"

using namespace engine;
using namespace engine::ui;

namespace scenes::templates {

namespace parts {

GameObject* Child(GameObject* parent, const std::string& name, Vec3 local) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().localPosition = local;
    return go;
}

ParticleSystem* Emitter(GameObject* parent, const std::string& name, Vec3 local, const std::string& sprite,
                        int sortingOrder) {
    GameObject* go = Child(parent, name, local);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->loop = true;
    ps->simulationSpace = ParticleSpace::World;
    ps->maxParticles = 64;
    ps->Stop(true, true);
    auto* pr = go->AddComponent<ParticleRenderer>();
    if (!sprite.empty()) pr->sprite = Sprite(sprite);
    pr->sortingOrder = sortingOrder;
    return ps;
}

}  // namespace parts

namespace {

// Sways a child around its rest angle (the saucer's hover).
class Sway : public Component {
public:
    float amplitude = 8.f;
    float frequency = 3.f;
    float phase = 0;
    void Awake() override { phase = Random::Range(0.f, 6.28f); }
    void Update() override { transform().localRotation = amplitude * std::sin(Time::time() * frequency + phase); }
};

// The gain text drifts up and fades out over its short life.
class RiseAndFade : public Component {
public:
    float riseSpeed = 0.8f;  // from over the paying vehicle to under the fever word
    float lifetime = 1.1f;
    // A gain text shown again for another payment rises from the start.
    void OnEnable() override {
        m_age = 0;
        // The label is a child, not yet shown again while this runs.
        if (auto* t = gameObject()->GetComponentInChildren<Text>(true)) t->SetAlpha(1);
    }
    void Update() override {
        m_age += Time::deltaTime();
        transform().localPosition.y += riseSpeed * Time::deltaTime();
        const float a = 1.f - Clamp01((m_age - lifetime * 0.5f) / (lifetime * 0.5f));
        if (auto* t = gameObject()->GetComponentInChildren<Text>()) t->SetAlpha(a);
    }

private:
    float m_age = 0;
};

}  // namespace

GameObject* BuildAlien(GameObject* parent) {
    GameObject* root = GameObject::Create("Alien", parent);
    GameObject* saucer = parts::Child(root, "Saucer", {0, 0, 0});
    auto* sprite = saucer->AddComponent<SpriteRenderer>(Sprite("art/world/alien.svg"));
    sprite->sortingOrder = order::kAlien;
    saucer->AddComponent<Sway>();
    ParticleSystem* sparkle = parts::Emitter(root, "Sparkle", {0, 0.3f, 0}, "", order::kAlien);
    sparkle->rateOverTime = 14;
    sparkle->startLifetime = {0.3f, 0.5f};
    sparkle->startSpeed = {0.5f, 1.2f};
    sparkle->startSize = {0.08f, 0.16f};
    sparkle->startColor = Color::FromHex("#9DFFB0");
    sparkle->Play();
    root->AddComponent<Game::Alien>();
    return root;
}

GameObject* BuildGainText(GameObject* parent) {
    GameObject* root = CreateUIObject("Gain", parent);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::WorldSpace;
    canvas->sortingOrder = order::kGainText;
    // Inside the road between two booths (about 1.4 of a lane's 2 units):
    // at four lanes and more a wider text lay over the booths beside it; a
    // long amount shrinks rather than spills over.
    root->GetComponent<RectTransform>()->sizeDelta = {130, 60};
    root->transform().localScale = {0.01f, 0.01f, 1};
    GameObject* label = kit::Child(root, "Text");
    kit::Stretch(label);
    kit::AddLabel(label, "+ $0",
                  kit::TextStyle()
                      .Sized(48)
                      .Colored(Game::Palette::Standard().gain)
                      .Aligned(TextAnchor::MiddleCenter)
                      .Bold()
                      .OneLine()
                      .ShrinkTo(24));
    // Played by the game manager while golden vehicles double the pace.
    ParticleSystem* ps = parts::Emitter(root, "Particles", {0, 0, 0}, "art/world/coin.svg", order::kGainText);
    ps->transform().localScale = {100, 100, 1};
    ps->loop = false;
    ps->duration = 0.4f;
    ps->rateOverTime = 0;
    ps->shape = ParticleShape::Point;
    ps->startSpeed = {1.5f, 3.f};
    ps->startSize = {0.2f, 0.3f};
    ps->startLifetime = {0.4f, 0.6f};
    ps->gravityModifier = 0.3f;
    ps->SetBursts({{0, 6, 1, 0.01f}});
    root->AddComponent<RiseAndFade>();
    return root;
}

// Keeps the veil just over the camera's view: a picture stretched far past
// the screen costs the renderer for nothing and overflows a software one.
class FitToView : public Component {
public:
    void LateUpdate() override {
        const Camera* cam = transform().parent() ? transform().parent()->gameObject()->GetComponent<Camera>() : nullptr;
        auto* sr = GetComponent<SpriteRenderer>();
        if (!cam || !sr) return;
        const float h = cam->orthographicSize * 2.f * 1.1f;
        sr->size = Vec2{h * std::max(cam->aspect(), 0.1f), h};
    }
};

GameObject* BuildVeil(GameObject* camera) {
    GameObject* veil = parts::Child(camera, "Veil", {0, 0, 1});
    auto* sr = veil->AddComponent<SpriteRenderer>(Sprite("art/world/veil.png"));
    sr->size = Vec2{40, 40};  // until the first frame fits it to the view
    veil->AddComponent<FitToView>();
    sr->color = Color::FromHex("#0B1026").WithAlpha(0);
    sr->sortingOrder = 1;
    return veil;
}

GameObject* BuildScenery(GameObject* parent, int32_t farmIndex, Color ground) {
    GameObject* root =
        parts::Child(parent, "Scenery " + std::to_string(farmIndex), {30.f * static_cast<float>(farmIndex), 0, 0});
    // Ground tiles of 12 units, wider than the widest station and as tall as
    // the view of the most zoomed-out camera.
    constexpr float kTile = 12.f;
    for (int row = 0; row < 6; ++row) {
        for (int col = 0; col < 3; ++col) {
            GameObject* tile = parts::Child(root, "Ground", {(col - 1) * kTile, -18.f + row * kTile, 0});
            tile->transform().localScale = {3, 3, 1};
            auto* sr = tile->AddComponent<SpriteRenderer>(Sprite("art/world/ground.svg"));
            sr->color = ground;
            sr->sortingOrder = order::kGround;
        }
    }
    // Grass tufts, scattered the same way at every start: clear of the road
    // of a one-lane station (wider roads simply cover the near ones) and never
    // peeking out under the top bar in the closest framing.
    uint32_t seed = 0x9E3779B9u ^ static_cast<uint32_t>(farmIndex) * 2654435761u;
    auto next = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    // Denser near the road, where the closest framing looks.
    for (int placed = 0, tries = 0; placed < 120 && tries < 2000; ++tries) {
        const float reach = placed < 70 ? 4.5f : 10.f;
        const float x = next(-reach, reach);
        const float y = placed < 70 ? next(-4.f, 14.f) : next(-8.f, 24.f);
        if (std::fabs(x) < 1.5f || (y > 4.85f && y < 5.9f)) continue;
        GameObject* tuft = parts::Child(root, "Tuft", {x, y, 0});
        const float scale = next(0.75f, 1.1f);
        tuft->transform().localScale = {next(0.f, 1.f) < 0.5f ? -scale : scale, scale, 1};
        auto* sr = tuft->AddComponent<SpriteRenderer>(Sprite("art/world/grass_tuft.svg", 100.f, {0.5f, 0.f}));
        sr->color = ground;
        sr->sortingOrder = order::kScenery - 5;
        ++placed;
    }
    // Roadside trees and bushes, drawn under the road: new lanes cover the
    // near ones, so the verge always looks planted whatever the lane count.
    struct Prop {
        float x, y;
        const char* file;
        float scale;
    };
    static const Prop props[] = {
        {-2.2f, 6.5f, "tree.svg", 1.2f}, {-2.6f, 2.5f, "bush.svg", 1.f},  {-2.3f, -2.5f, "tree.svg", 1.f},
        {2.3f, 5.f, "bush.svg", 1.1f},   {2.75f, 3.1f, "tree.svg", 1.f},  {2.2f, -3.f, "bush.svg", 0.9f},
        {4.4f, 3.4f, "tree.svg", 1.1f},  {-4.6f, 0.2f, "tree.svg", 1.2f}, {5.f, -1.8f, "tree.svg", 1.f},
        {-5.2f, 5.8f, "bush.svg", 1.2f}, {7.5f, 7.f, "tree.svg", 1.4f},   {-7.8f, -3.5f, "tree.svg", 1.3f},
        {9.f, 1.5f, "bush.svg", 1.2f},   {-9.5f, 9.f, "tree.svg", 1.5f},  {11.f, -6.f, "tree.svg", 1.4f},
        {-11.5f, 2.f, "bush.svg", 1.3f}, {3.f, 10.f, "tree.svg", 1.2f},   {-3.f, 11.5f, "tree.svg", 1.1f},
    };
    for (const Prop& p : props) {
        GameObject* go = parts::Child(root, p.file, {p.x, p.y, 0});
        go->transform().localScale = {p.scale, p.scale, 1};
        auto* sr = go->AddComponent<SpriteRenderer>(Sprite(std::string("art/world/") + p.file));
        sr->sortingOrder = order::kScenery;
    }
    return root;
}

GameObject* BuildMoneyEffect(GameObject* parent) {
    ParticleSystem* ps = parts::Emitter(parent, "Money FX", {0, 0, 0}, "art/world/coin.svg", order::kGainText);
    ps->loop = false;
    ps->duration = 1.f;
    ps->rateOverTime = 0;
    ps->maxParticles = 400;
    ps->shape = ParticleShape::Circle;
    ps->radius = 0.5f;
    ps->startSpeed = {3, 6};
    ps->startSize = {0.35f, 0.5f};
    ps->startLifetime = {0.6f, 1.f};
    ps->gravityModifier = 0.6f;
    auto* fx = ps->gameObject()->AddComponent<Game::FXManager>();
    fx->m_moneyPS = ps;
    return ps->gameObject();
}

Template AlienTemplate() {
    return [](GameObject* parent) { return BuildAlien(parent); };
}
Template GainTextTemplate() {
    return [](GameObject* parent) { return BuildGainText(parent); };
}

}  // namespace scenes::templates
