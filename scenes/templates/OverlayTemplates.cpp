// Screen-space templates drawn over the road: the fast-forward overlay of the
// golden-vehicle booster, the radial gauges of the running boosters, and the
// first-play tutorial's finger and hint. They are built under a screen canvas
// laid out for 1080 x 1920.
#include <cmath>
#include <string>

#include "data/BoosterType.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/fx/Animator.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/Text.h"
#include "game/BoostersDisplay.h"
#include "game/FastForwardCanvas.h"
#include "game/TutoScript.h"
#include "scenes/templates/Templates.h"

using namespace engine;
using namespace engine::ui;

namespace scenes::templates {

namespace {

using UiImage = engine::ui::Image;

RectTransform* Place(GameObject* go, Vec2 anchor, Vec2 position, Vec2 size) {
    auto* rt = go->GetComponent<RectTransform>();
    rt->Place(anchor, position, size);
    return rt;
}

UiImage* AddImage(GameObject* go, const std::string& file, Color color) {
    auto* img = go->AddComponent<UiImage>(Sprite(file));
    img->color = color;
    img->raycastTarget = false;
    img->preserveAspect = true;
    return img;
}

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
    void operator()(Animator& a, float) const {
        bubble->gameObject()->SetActive(hint->gameObject()->activeSelf());
        const bool tap = a.GetBool("tap");
        const bool collect = a.GetBool("collect");
        if (!tap && !collect) return;
        const Vec2 target = tap ? tapPosition : collectPosition;
        const float press = 0.5f + 0.5f * std::sin(Time::unscaledTime() * 12.f);
        finger->anchoredPosition = target + Vec2{30, -60 - 25 * press};
        const float s = 1.f - 0.08f * press;
        finger->transform().localScale = {s, s, 1};
        // Above the booth (the panel lies below it), below the collect button.
        hint->anchoredPosition = target + Vec2{tap ? 140.f : -60.f, tap ? 250.f : -300.f};
        bubble->anchoredPosition = hint->anchoredPosition;
    }
};

}  // namespace

GameObject* BuildFastForwardOverlay(GameObject* canvas, const Game::Services& services) {
    GameObject* root = CreateUIObject("Fast Forward", canvas);
    root->GetComponent<RectTransform>()->Stretch();
    GameObject* frame = CreateUIObject("Frame", root);
    frame->GetComponent<RectTransform>()->Stretch();
    auto* tint = frame->AddComponent<UiImage>(Sprite("art/world/veil.png"));
    tint->color = Color::FromHex("#FFD34E").WithAlpha(0.08f);
    tint->raycastTarget = false;
    GameObject* sign = CreateUIObject("Sign", root);
    Place(sign, {1, 0.5f}, {-110, 260}, {160, 100});
    AddImage(sign, "art/world/fast_forward.svg", Color::FromHex("#FFD34E"));
    sign->AddComponent<Pulse>();
    GameObject* label = CreateUIObject("Label", root);
    Place(label, {1, 0.5f}, {-110, 180}, {200, 60});
    auto* text = label->AddComponent<Text>("x2", 52.f);
    text->color = Color::FromHex("#FFD34E");
    text->fontStyle = FontStyle::Bold;
    text->alignment = TextAnchor::MiddleCenter;
    text->raycastTarget = false;
    root->AddComponent<Game::FastForwardCanvas>(services);
    return root;
}

GameObject* BuildBoosterGauges(GameObject* canvas, const Game::Services& services) {
    GameObject* root = CreateUIObject("Booster Gauges", canvas);
    Place(root, {0, 0.5f}, {170, 200}, {160, 360});   // right of the booster buttons
    struct Entry { Game::Boosters::BoosterType type; const char* icon; Color color; };
    const Entry entries[] = {
        {Game::Boosters::BoosterType::AlienInvasion, "art/world/alien.svg", Color::FromHex("#6BD66B")},
        {Game::Boosters::BoosterType::GoldenVehicle, "art/world/vehicle_car_gold.svg", Color::FromHex("#FFD34E")},
    };
    auto* display = root->AddComponent<Game::BoostersDisplay>(services);
    float y = 90;
    for (const Entry& e : entries) {
        // The gauge object is the fill itself, so showing the fill shows the
        // whole gauge; the disc and icon are its children.
        GameObject* gauge = CreateUIObject("Gauge", root);
        Place(gauge, {0.5f, 0.5f}, {0, y}, {150, 150});
        auto* fill = AddImage(gauge, "art/ui/ring.svg", e.color);
        fill->type = UiImage::Type::Filled;
        fill->fillMethod = FillMethod::Radial360;
        fill->fillClockwise = false;
        fill->fillAmount = 1;
        GameObject* disc = CreateUIObject("Disc", gauge);
        Place(disc, {0.5f, 0.5f}, {0, 0}, {96, 96});
        AddImage(disc, "art/ui/dot.svg", Color::FromHex("#24344DCC"));
        GameObject* icon = CreateUIObject("Icon", gauge);
        Place(icon, {0.5f, 0.5f}, {0, 0}, {76, 76});
        AddImage(icon, e.icon, Color::White());
        gauge->SetActive(false);
        // The display shows and fills the gauge through the fill image; the
        // whole gauge follows it.
        display->m_boosters.push_back(fill);
        display->m_boostersType.push_back(e.type);
        y -= 180;
    }
    return root;
}

GameObject* BuildTutorial(GameObject* canvas, const Game::Services& services) {
    GameObject* root = CreateUIObject("Tutorial", canvas);
    root->GetComponent<RectTransform>()->Stretch();

    GameObject* finger = CreateUIObject("Finger", root);
    Place(finger, {0.5f, 0.5f}, {0, 190}, {150, 200});
    AddImage(finger, "art/world/finger.svg", Color::White());

    // The bubble is a sibling under the text so it draws behind it; it
    // follows the text's visibility.
    GameObject* bubbleGo = CreateUIObject("Hint Bubble", root);
    Place(bubbleGo, {0.5f, 0.5f}, {0, 500}, {820, 110});
    auto* bubble = bubbleGo->AddComponent<UiImage>(Sprite("art/world/hint_bubble.svg"));
    bubble->type = UiImage::Type::Sliced;
    bubble->border = {30, 30, 30, 30};
    bubble->color = Color::FromHex("#FFFFFFF0");
    bubble->raycastTarget = false;
    GameObject* hint = CreateUIObject("Hint", root);
    Place(hint, {0.5f, 0.5f}, {0, 500}, {780, 100});
    auto* text = hint->AddComponent<Text>(Game::TutoScript::kTapHint, 44.f);
    text->color = Color::FromHex("#24344D");
    text->fontStyle = FontStyle::Bold;
    text->alignment = TextAnchor::MiddleCenter;
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 24;
    text->raycastTarget = false;

    auto* animator = root->AddComponent<Animator>();
    animator->SetBool("tap", true);
    animator->SetBool("collect", false);
    animator->useUnscaledTime = true;
    // In the closest framing the booth of the first lane stands left of the
    // centre, a little above it; the pending coins are on the collect button
    // just below the centre.
    animator->SetStateFunction(FingerAnimation{finger->GetComponent<RectTransform>(),
                                               hint->GetComponent<RectTransform>(),
                                               bubbleGo->GetComponent<RectTransform>(), {-140, 270}, {60, -40}});

    auto* tuto = root->AddComponent<Game::TutoScript>(services);
    tuto->m_fingerImage = finger;
    tuto->m_text = hint;
    tuto->m_animator = animator;
    return root;
}

}  // namespace scenes::templates
