// Screen-space templates drawn over the road: the fast-forward overlay of the
// golden-vehicle booster, the radial gauges of the running boosters, and the
// first-play tutorial's finger and hint. They are built under a screen canvas
// laid out for 1080 x 1920.
#include <cmath>
#include <optional>
#include <string>

#include "data/BoosterType.h"
#include "data/Palette.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/fx/Animator.h"
#include "engine/gfx/render/Camera.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/Kit.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/Text.h"
#include "game/BoostersDisplay.h"
#include "game/FastForwardCanvas.h"
#include "game/Toll.h"
#include "game/TutoScript.h"
#include "scenes/HudLayout.h"
#include "scenes/templates/Templates.h"
#include "ui/Localization.h"

using namespace engine;
using namespace engine::ui;

namespace scenes::templates {

namespace {

// A hint in the player's language; a world built without the interface's
// tables (the simulate tool) keeps the English words.
std::string Hint(const char* term, const char* english) {
    return Game::UI::Localization::loaded() ? Game::UI::Tr(term) : std::string(english);
}

using UiImage = engine::ui::Image;

const Game::Palette& kColors = Game::Palette::Standard();

// The ">>" sign pulses while the overlay is shown.
class Pulse : public Component {
public:
    void Update() override {
        const float s = 1.f + 0.08f * std::sin(Time::unscaledTime() * 6.f);
        transform().localScale = {s, s, 1};
    }
};

// Where the finger points: at the toll post while "tap" is set, at the
// pending coins while "collect" is set; it presses down twice a second.
struct FingerAnimation {
    RectTransform* finger;
    RectTransform* hint;
    RectTransform* bubble;
    Vec2 tapPosition;
    Vec2 collectPosition;
    // The overlay's own units, from its centre, of a point on the screen.
    std::optional<Vec2> FromScreen(Vec3 p) const {
        engine::Transform* up = finger->transform().parent();
        if (!up) return std::nullopt;
        RectTransform* space = RectTransform::Of(up->gameObject());
        const auto c = space->GetWorldCorners();
        const Vec2 size = space->size();
        const float w = c[2].x - c[0].x, h = c[2].y - c[0].y;
        if (w <= 0 || h <= 0) return std::nullopt;
        return Vec2{((p.x - c[0].x) / w - 0.5f) * size.x, ((p.y - c[0].y) / h - 0.5f) * size.y};
    }
    // The first lane's booth as the camera shows it, in any window shape
    // and framing (the tutorial plays at the first station, one lane).
    std::optional<Vec2> BoothOnScreen() const {
        engine::Camera* cam = engine::Camera::main();
        if (!cam) return std::nullopt;
        const float camX = cam->transform().position().x;
        Game::Toll* nearest = nullptr;
        for (Game::Toll* t : GameObject::FindObjectsOfType<Game::Toll>())
            if (!nearest || std::abs(t->transform().position().x + lane::kCentreX - camX) <
                                std::abs(nearest->transform().position().x + lane::kCentreX - camX))
                nearest = t;
        if (!nearest) return std::nullopt;
        const Vec3 booth = nearest->transform().position() + Vec3{0, lane::kBoothY + 0.3f, 0};
        auto at = FromScreen(cam->WorldToScreenPoint(booth));
        // The finger's tip sits left of its picture's centre.
        if (at) *at += Vec2{-20, 0};
        return at;
    }
    // The collect button stands on the bottom sheet.
    std::optional<Vec2> CollectOnScreen() const {
        engine::Transform* up = finger->transform().parent();
        if (!up) return std::nullopt;
        const float height = RectTransform::Of(up->gameObject())->size().y;
        return Vec2{60, -height / 2 + hud::kCollectCentreY};
    }
    void operator()(Animator& a, float) const {
        bubble->gameObject()->SetActive(hint->gameObject()->activeSelf());
        const bool tap = a.GetBool("tap");
        const bool collect = a.GetBool("collect");
        if (!tap && !collect) return;
        const Vec2 target = tap ? BoothOnScreen().value_or(tapPosition) : CollectOnScreen().value_or(collectPosition);
        const float press = 0.5f + 0.5f * std::sin(Time::unscaledTime() * 12.f);
        finger->anchoredPosition = target + Vec2{30, -60 - 25 * press};
        const float s = 1.f - 0.08f * press;
        finger->transform().localScale = {s, s, 1};
        if (tap) {
            // In the right part of the buttons' row under the top bar, which
            // stays empty until the first offers: clear of the boosters on
            // its left and of the booth the finger points at.
            engine::Transform* up = hint->transform().parent();
            const float height = up ? RectTransform::Of(up->gameObject())->size().y : 1920.f;
            const float x = hud::kBandMargin + hud::kOffersLeft + (hud::kBandWidth - hud::kOffersLeft) / 2 - 540.f;
            hint->anchoredPosition = {x, height / 2 - hud::kBandTop - hud::kBandHeight / 2};
        } else {
            // Just above the collect button, clear of the tabs and rows the
            // player needs next.
            hint->anchoredPosition = target + Vec2{-60.f, 190.f};
        }
        bubble->anchoredPosition = hint->anchoredPosition;
        // The row's part is narrower than the screen: the words take two lines there.
        const Vec2 size = tap ? Vec2{hud::kBandWidth - hud::kOffersLeft - 40, hud::kBandHeight - 30} : Vec2{780, 100};
        hint->sizeDelta = size;
        bubble->sizeDelta = size + Vec2{40, 10};
    }
};

}  // namespace

GameObject* BuildFastForwardOverlay(GameObject* canvas, const Game::Services& services) {
    GameObject* root = kit::Child(canvas, "Fast Forward");
    kit::Stretch(root);
    GameObject* frame = kit::Child(root, "Frame");
    kit::Stretch(frame);
    kit::Plain(frame, "art/world/veil.png", kColors.boost.WithAlpha(0.08f))->raycastTarget = false;
    // At the right end of the booster strip's row under the top bar: the
    // strip names the golden booster, the sign says what it does.
    const Vec2 place{-hud::kBandMargin, -hud::kBandTop - hud::kBoosterTop};
    GameObject* sign = kit::Child(root, "Sign");
    kit::At(sign, {1, 1}, place + Vec2{-64, 0}, {80, hud::kRowHeight});
    kit::Picture(sign, "art/world/fast_forward.svg", kColors.boost);
    sign->AddComponent<Pulse>();
    GameObject* label = kit::Child(root, "Label");
    kit::At(label, {1, 1}, place, {72, hud::kRowHeight});
    kit::AddLabel(label, "x2",
                  kit::TextStyle().Sized(44).Colored(kColors.boost).Aligned(TextAnchor::MiddleCenter).Bold().OneLine());
    root->AddComponent<Game::FastForwardCanvas>(services);
    return root;
}

GameObject* BuildBoosterGauges(GameObject* canvas, const Game::Services& services) {
    // Each gauge rings its booster's button in the interface above: the
    // overlay draws under the interface, so the ring shows round the button.
    GameObject* root = kit::Child(canvas, "Booster Gauges");
    kit::Stretch(root);
    struct Entry {
        Game::Boosters::BoosterType type;
        Color color;
    };
    const Entry entries[] = {
        {Game::Boosters::BoosterType::AlienInvasion, kColors.alien},
        {Game::Boosters::BoosterType::GoldenVehicle, kColors.boost},
    };
    auto* display = root->AddComponent<Game::BoostersDisplay>(services);
    for (const Entry& e : entries) {
        // The gauge object is the fill itself, so showing the fill shows the
        // whole gauge; the disc and icon are its children.
        constexpr float kRing = hud::kBoosterSize + 36;
        GameObject* gauge = kit::Child(root, "Gauge");
        const float x = hud::BoosterCentreX(static_cast<int>(e.type)) - kRing / 2;
        kit::At(gauge, {0, 1}, {x, hud::BoosterCentreY() + kRing / 2}, {kRing, kRing});
        UiImage* fill = kit::Picture(gauge, "art/ui/ring.svg", e.color);
        fill->type = UiImage::Type::Filled;
        fill->fillMethod = FillMethod::Radial360;
        fill->fillClockwise = false;
        fill->fillAmount = 1;
        fill->raycastTarget = false;
        gauge->SetActive(false);
        // The display shows and fills the gauge through the fill image; the
        // whole gauge follows it.
        display->m_boosters.push_back(fill);
        display->m_boostersType.push_back(e.type);
    }
    return root;
}

GameObject* BuildTutorial(GameObject* canvas, const Game::Services& services) {
    GameObject* root = kit::Child(canvas, "Tutorial");
    kit::Stretch(root);

    GameObject* finger = kit::Child(root, "Finger");
    kit::At(finger, {0.5f, 0.5f}, {0, 190}, {150, 200});
    kit::Picture(finger, "art/world/finger.svg");

    // The bubble is a sibling under the text so it draws behind it; it
    // follows the text's visibility.
    GameObject* bubbleGo = kit::Child(root, "Hint Bubble");
    kit::At(bubbleGo, {0.5f, 0.5f}, {0, 500}, {820, 110});
    UiImage* bubble = kit::Sliced(bubbleGo, "art/world/hint_bubble.svg", 30, Color::White().WithAlpha(240 / 255.f));
    bubble->raycastTarget = false;
    GameObject* hint = kit::Child(root, "Hint");
    kit::At(hint, {0.5f, 0.5f}, {0, 500}, {780, 100});
    kit::AddLabel(hint, Hint("tutorial.tap", Game::TutoScript::kTapHint),
                  kit::TextStyle().Sized(44).Aligned(TextAnchor::MiddleCenter).Bold().ShrinkTo(24));

    auto* animator = root->AddComponent<Animator>();
    animator->SetBool("tap", true);
    animator->SetBool("collect", false);
    animator->useUnscaledTime = true;
    // In the first station's one-lane framing the booth stands left of the
    // centre, a little above it; the pending coins are on the collect button
    // below the centre.
    animator->SetStateFunction(FingerAnimation{finger->GetComponent<RectTransform>(),
                                               hint->GetComponent<RectTransform>(),
                                               bubbleGo->GetComponent<RectTransform>(),
                                               {-110, 120},
                                               {60, -130}});

    auto* tuto = root->AddComponent<Game::TutoScript>(services);
    tuto->m_fingerImage = finger;
    tuto->m_text = hint;
    tuto->m_animator = animator;
    tuto->m_tapHint = Hint("tutorial.tap", Game::TutoScript::kTapHint);
    tuto->m_collectHint = Hint("tutorial.collect", Game::TutoScript::kCollectHint);
    return root;
}

}  // namespace scenes::templates
