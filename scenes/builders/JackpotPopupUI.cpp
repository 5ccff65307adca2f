// The jackpot machine: rays, cabinet with rim lights, the window over the
// multiplier column, the lever, the prize line and the collect button.
#include "scenes/builders/JackpotPopupUI.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/fx/Animator.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/LayoutElement.h"
#include "engine/gfx/ui/LayoutGroup.h"
#include "engine/gfx/ui/Mask.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/Text.h"
#include "scenes/MainSceneUIParts.h"
#include "ui/JackpotPopup.h"
#include "ui/Localization.h"
#include "ui/UiParticles.h"

namespace scenes {

using namespace engine;
using namespace engine::ui;
using namespace scenes::uiparts;
using Game::UI::PushButton;
using Game::UI::Tr;
using Image = engine::ui::Image;
using Text = engine::ui::Text;

namespace {

// The label rows, the window, the column and the prize marker are all sized from this height, so a
// change here keeps them in step.
constexpr float kLabelHeight = 150;
constexpr float kWindowHeight = 3 * kLabelHeight;  // three labels; the prize in the middle

// A label of the column: a coloured plate with "x" and the multiplier.
GameObject* MultiplierLabel(GameObject* parent) {
    GameObject* go = CreateUIObject("Multiplier", parent);
    auto* layout = go->AddComponent<LayoutElement>();
    // The column's layout group does not stretch its children, so this preferred height is what
    // makes each row exactly one step of the spin.
    layout->SetPreferredHeight(kLabelHeight);
    auto* label = go->AddComponent<Game::UI::MultiplierText>();
    GameObject* plate = CreateUIObject("Plate", go);
    RectTransform::Of(plate)->Stretch(6, 6, 5, 5);
    Image* bg = kit::Sliced(plate, "art/ui/panel.svg", 30, kColors.accent);
    bg->raycastTarget = false;
    GameObject* pic = CreateUIObject("Picture", go);
    RectTransform::Of(pic)->Place({0, 0.5f}, {26, 0}, {100, 100});
    Image* picture = kit::Picture(pic, "art/ui/hud/coin.svg");
    // The coin picture starts hidden and the label shows its text; MultiplierText holds references
    // to both.
    pic->SetActive(false);
    Text* text = kit::Label(go, "Text", "x1",
                            Style().Sized(104).Colored(Color::White()).Aligned(TextAnchor::MiddleCenter).Bold());
    RectTransform::Of(text->gameObject())->Stretch(10, 10, 0, 6);
    label->m_image = bg;
    label->m_textImage = picture;
    label->m_text = text;
    label->m_layoutElement = layout;
    return go;
}

// One rim bulb: blinks in a chase along its row, faster with "Speed", and
// holds lit once "Stop" is set.
Animator* Light(GameObject* parent, Vec2 at) {
    GameObject* go = CreateUIObject("Light", parent);
    RectTransform::Of(go)->Place({0.5f, 0.5f}, at, {46, 46});
    Image* img = kit::Picture(go, "art/ui/jackpot/light.svg");
    auto* anim = go->AddComponent<Animator>();
    // The phase lives on the heap because the state function is called again and again and must
    // find the value it left. Each bulb has its own, so the bulbs of a row stay in step only while
    // they get the same Speed and the same time steps.
    auto phase = std::make_shared<float>(0.f);
    // The function may be called after the image is gone, so it holds a Ref and checks it on each
    // call instead of keeping a raw pointer.
    Ref<Image> bulb(img);
    anim->SetStateFunction([bulb, phase](Animator& a, float dt) {
        Image* i = bulb.get();
        if (!i) return;
        // Returning here leaves the phase untouched, so a bulb whose Stop is cleared goes on from
        // where it was.
        if (a.GetBool("Stop")) {
            i->color = Color::White();
            return;
        }
        *phase += dt * 2.5f * std::max(a.GetFloat("Speed"), 0.f);
        // Each index runs 0.35 of a cycle ahead of the one before. At phase 0, indices 0 to 4 give
        // 0, 0.35, 0.70, 0.05 and 0.40, so only index 2 is dark. At Speed 1 the phase grows by 2.5
        // a second, one blink every 0.4 seconds; a negative Speed counts as 0.
        const float t = std::fmod(*phase + 0.35f * static_cast<float>(a.GetInteger("LightIndex")), 1.f);
        const bool lit = t < 0.5f;
        i->color = lit ? Color::White() : Color{0.55f, 0.4f, 0.3f, 0.85f};
    });
    return anim;
}

}  // namespace

// Builds the parts from the back forward: veil, rays, then the panel with the machine, lever,
// prize line and button. The popup component is made first, and each part it has to drive is
// stored in one of its fields as soon as that part exists. Nothing is animated here.
Game::UI::JackpotPopup* BuildJackpotPopup(GameObject* canvas, const Game::Services& services) {
    GameObject* go = CreateUIObject("JackpotPopup", canvas);
    RectTransform::Of(go)->Stretch();
    auto* popup = go->AddComponent<Game::UI::JackpotPopup>(services);

    GameObject* veil = CreateUIObject("Veil", go);
    RectTransform::Of(veil)->Stretch();
    kit::Sliced(veil, "art/ui/hud/veil.svg", 0, Color{0.04f, 0.07f, 0.14f, 0.82f});

    GameObject* sun = CreateUIObject("SunBurst", go);
    RectTransform::Of(sun)->Place({0.5f, 0.5f}, {0, 120}, {1500, 1500});
    kit::Picture(sun, "art/ui/jackpot/sunburst.svg");
    popup->m_sunBurst = RectTransform::Of(sun);

    GameObject* panel = CreateUIObject("Panel", go);
    RectTransform::Of(panel)->Place({0.5f, 0.5f}, {0, 40}, {900, 1320});
    popup->m_panelContainer = RectTransform::Of(panel);

    // Title ribbon.
    GameObject* head = CreateUIObject("Header", panel);
    RectTransform::Of(head)->Place({0.5f, 1}, {0, 0}, {760, 150});
    // The 70-unit borders replace the zero border passed to Sliced, so the ribbon's two ends keep
    // their shape while its middle stretches.
    kit::Sliced(head, "art/ui/hud/ribbon.svg", 0, kColors.purple)->border = {70, 0, 70, 0};
    Text* title = kit::Label(head, "Title", Tr("jackpot.title"),
                             Style().Sized(80).Colored(Color::White()).Aligned(TextAnchor::MiddleCenter).Bold());
    RectTransform::Of(title->gameObject())->Stretch(80, 80, 10, 30);
    // A long translation shrinks from 80 down to 40 and stays on one line instead of wrapping out
    // of the ribbon.
    title->resizeTextForBestFit = true;
    title->resizeTextMinSize = 40;
    title->maxLines = 1;

    // The machine, shaken during the spin.
    GameObject* machine = CreateUIObject("Machine", panel);
    // The shift of 40 to the left makes room for the lever: the machine spans -340 to 260 around
    // the panel's centre line, and the stick stands at 320.
    RectTransform::Of(machine)->Place({0.5f, 1}, {-40, -170}, {600, 660});
    kit::Sliced(machine, "art/ui/jackpot/machine.svg", 60, Color::White())->raycastTarget = false;
    popup->m_jackpotContainer = RectTransform::Of(machine);

    GameObject* window = CreateUIObject("Window", machine);
    RectTransform::Of(window)->Place({0.5f, 0.5f}, {0, 0}, {400, kWindowHeight});
    kit::Sliced(window, "art/ui/panel.svg", 30, Color::FromHex("#FFF8E6"))->raycastTarget = false;
    // The column is taller than the window, so without this mask its other rows would show across
    // the machine.
    window->AddComponent<RectMask2D>();
    GameObject* column = CreateUIObject("Column", window);
    auto* columnRect = RectTransform::Of(column);
    // Anchored and pivoted at its top edge, the column scrolls by its y position alone. At y = 0
    // rows 0 to 2 fill the window and row 1 is in the middle; at y = 150 * k the middle row is k +
    // 1. The width follows the window, less 12 units on each side.
    columnRect->anchorMin = {0, 1};
    columnRect->anchorMax = {1, 1};
    columnRect->pivot = {0.5f, 1};
    columnRect->sizeDelta = {-24, kLabelHeight * Game::UI::JackpotPopup::kLabelCount};
    columnRect->anchoredPosition = {0, 0};
    auto* vl = column->AddComponent<VerticalLayoutGroup>();
    vl->spacing = 0;
    // With no spacing and no stretching, the rows sit exactly kLabelHeight apart, which the scroll
    // positions rely on.
    vl->childForceExpandHeight = false;
    popup->m_multiplierTextContainer = columnRect;
    popup->m_windowHeight = kWindowHeight;
    // The column is left empty here; the popup gets a function that makes one label under a given
    // parent. It captures nothing, so it stays valid after this builder returns.
    popup->m_multiplierPrefab = [](GameObject* parent) { return MultiplierLabel(parent); };
    popup->m_blueMultiplierBackgroundColor = kColors.accent;
    popup->m_greenMultiplierBackgroundColor = kColors.good;
    // The window's frame: the row the prize stops on is marked.
    GameObject* marker = CreateUIObject("Marker", machine);
    // The marker is 16 higher than a row, so it stands out 8 units above and below the middle one.
    // It belongs to the machine and not to the window, so the mask does not cut its sides, which
    // are 20 units wider than the window.
    RectTransform::Of(marker)->Place({0.5f, 0.5f}, {0, 0}, {440, kLabelHeight + 16});
    kit::Sliced(marker, "art/ui/frame.svg", 24, kColors.gold)->raycastTarget = false;

    for (int i = 0; i < 5; ++i) {
        // The heights are 232, 116, 0, -116 and -232, even around the machine's centre. At x = 260
        // the bulbs sit on the rim, between the window's edge at 200 and the machine's at 300.
        // Both lists run from top to bottom.
        const float y = 232 - 116.f * static_cast<float>(i);
        popup->m_leftLightsAnim.emplace_back(Light(machine, {-260, y}));
        popup->m_rightLightsAnim.emplace_back(Light(machine, {260, y}));
    }

    GameObject* flash = CreateUIObject("Flash", machine);
    RectTransform::Of(flash)->Stretch(12, 12, 12, 12);
    Image* flashImg = kit::Sliced(flash, "art/ui/panel.svg", 30, Color{1, 0.97f, 0.8f, 0.9f});
    // The flash covers nearly the whole machine, so it must not take touches.
    flashImg->raycastTarget = false;
    popup->m_endJackpotImage = flashImg;

    // The lever on the machine's right: the stick grows from its pivot.
    GameObject* stick = CreateUIObject("Stick", panel);
    auto* stickRect = RectTransform::Of(stick);
    stickRect->Place({0.5f, 1}, {320, -520}, {30, 220});
    // The pivot is set after Place and moves the stick's fixed point to its bottom end. A change
    // of height then leaves the base where it is, and a negative vertical scale flips the stick
    // downwards around it.
    stickRect->pivot = {0.5f, 0};
    // The picture has to follow the stick's rectangle when its height changes, so its proportions
    // are not kept.
    kit::Picture(stick, "art/ui/jackpot/lever.svg")->preserveAspect = false;
    // The knob rides the stick's tip: it sits above a point 5/7 of the way up
    // the stick, so the pull (its height to -6 times itself) lands it on the
    // tip of the flipped stick.
    constexpr float kStick = 220;
    GameObject* knobAnchor = CreateUIObject("KnobAnchor", panel);
    // The anchor is 220 * 5/7, about 157.1, above the base, and the knob 62.9 above that, which
    // makes 220, the tip. Pulled to -6 * 62.9 = -377.1, the knob is at -220, the tip of the
    // flipped stick. kStick must equal the height given to the stick above.
    RectTransform::Of(knobAnchor)->Place({0.5f, 1}, {320, -520 + kStick * 5 / 7}, {0, 0});
    GameObject* knob = CreateUIObject("Knob", knobAnchor);
    auto* knobRect = RectTransform::Of(knob);
    knobRect->Place({0.5f, 0.5f}, {0, kStick * 2 / 7}, {84, 84});
    kit::Picture(knob, "art/ui/jackpot/knob.svg");
    popup->m_jackpotStick = stickRect;
    popup->m_jackpotBall = knobRect;

    // The prize.
    Text* win = kit::Label(panel, "WinLabel", Tr("jackpot.win"),
                           Style().Sized(48).Colored(kColors.soft).Aligned(TextAnchor::MiddleCenter).Bold());
    // The prize line, amount and button are measured from the panel's bottom, the machine from its
    // top. The machine ends 1320 - 170 - 660 = 490 above the bottom, so a taller machine would run
    // into this label.
    RectTransform::Of(win->gameObject())->Place({0.5f, 0}, {0, 408}, {700, 64});
    win->resizeTextForBestFit = true;
    win->resizeTextMinSize = 28;
    GameObject* amount = CreateUIObject("Amount", panel);
    RectTransform::Of(amount)->Place({0.5f, 0}, {0, 260}, {720, 150});
    kit::Sliced(amount, "art/ui/hud/chip.svg", 30, Color::White());
    GameObject* coin = CreateUIObject("Coin", amount);
    RectTransform::Of(coin)->Place({0, 0.5f}, {-10, 0}, {150, 150});
    kit::Picture(coin, "art/ui/hud/coin.svg");
    Text* gain = kit::Label(amount, "Value", "0",
                            Style().Sized(84).Colored(kColors.goldText).Aligned(TextAnchor::MiddleCenter).Bold());
    // The larger left inset makes room for the coin at the chip's left end.
    RectTransform::Of(gain->gameObject())->Stretch(130, 30, 0, 0);
    gain->resizeTextForBestFit = true;
    gain->resizeTextMinSize = 40;
    popup->m_gainText = gain;
    Text* final = kit::Label(panel, "FinalMultiplier", "x1",
                             Style().Sized(110).Colored(kColors.goldText).Aligned(TextAnchor::MiddleCenter).Bold());
    // The final multiplier is a child of the panel, not of the machine, so the shaking does not
    // move it. It is stored in the popup before it is hidden, so the popup can show it later.
    RectTransform::Of(final->gameObject())->Place({0.5f, 1}, {-40, -520}, {400, 160});
    popup->m_finalJackpotMultiplier = final;
    final->gameObject()->SetActive(false);

    PushButton* collect = Button(panel, "CollectButton", kColors.good, {480, 150}, Tr("collect.button"), 60);
    RectTransform::Of(collect->gameObject())->Place({0.5f, 0}, {0, 70}, {480, 150});
    collect->m_bounceOnClick = true;
    popup->m_collectButton = collect;

    // Both emitters share the final multiplier's anchor and offset, so the sparks come from where
    // it appears. The lambda captures by reference, which is fine because it is called only inside
    // this function.
    auto particles = [&](const char* name, int burst, float rate) {
        GameObject* p = CreateUIObject(name, panel);
        RectTransform::Of(p)->Place({0.5f, 1}, {-40, -520}, {10, 10});
        auto* ps = p->AddComponent<Game::UI::UiParticles>();
        ps->sprite = "art/ui/dot.svg";
        ps->colors = {kColors.gold, kColors.goldText, Color::White(), kColors.orange};
        ps->burst = burst;
        ps->rate = rate;
        return ps;
    };
    // The two differ in how they emit: the spin's has a rate of 18 and no burst, the explosion's a
    // burst of 70 and no rate.
    popup->m_duringJackpotParticles = particles("SpinParticles", 0, 18);
    Game::UI::UiParticles* explosion = particles("Explosion", 70, 0);
    // Speed and size are changed for the explosion only; the spin's emitter keeps the defaults of
    // UiParticles.
    explosion->speedMin = 600;
    explosion->speedMax = 1400;
    explosion->size = 40;
    popup->m_jackpotExplosion = explosion;
    return popup;
}

}  // namespace scenes
