// Builds the gallery: cards of buttons, slider and toggles, animated fills, a
// window onto the world with a sprite and a particle burst, every easing
// curve running, and a scrolling list, in the soft style of the game.
#include "scenes/GalleryScene.h"

#include <string>
#include <vector>

#include "data/Palette.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/fx/Ease.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Tween.h"
#include "engine/gfx/render/Camera.h"
#include "engine/gfx/render/ParticleRenderer.h"
#include "engine/gfx/render/SpriteRenderer.h"
#include "engine/gfx/ui/Button.h"
#include "engine/gfx/ui/Canvas.h"
#include "engine/gfx/ui/CanvasScaler.h"
#include "engine/gfx/ui/EventSystem.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/Kit.h"
#include "engine/gfx/ui/LayoutGroup.h"
#include "engine/gfx/ui/Mask.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/ScrollRect.h"
#include "engine/gfx/ui/Slider.h"
#include "engine/gfx/ui/Text.h"
#include "engine/gfx/ui/Toggle.h"
#include "engine/gfx/ui/UiTweens.h"

using namespace engine;
using namespace engine::ui;

namespace {

using Image = engine::ui::Image;

// A reference bound during static initialisation, so Standard() cannot rely on anything set up
// later in main.
const Game::Palette& kColors = Game::Palette::Standard();
using Style = kit::TextStyle;

// Sets only a height; place and width are left to the column's layout group. Contents are put at
// fixed offsets inside, so the height must cover the lowest of them: the buttons end at 90 + 110 =
// 200 in a card of 230.
GameObject* Card(GameObject* parent, const std::string& name, float height) {
    GameObject* go = kit::Child(parent, name);
    kit::Sliced(go, "art/ui/panel.svg", 36);
    go->AddComponent<LayoutElement>()->SetPreferredHeight(height);
    return go;
}

// The caption also serves as the object's name. The height is fixed at 110, so callers choose only
// the place and width.
Button* MakeButton(GameObject* parent, const std::string& caption, Color c, float left, float top, float w) {
    const auto style = kit::ButtonStyle().Art("art/ui/pill.svg", 26).Tinted(c).CaptionSized(40).Inset(0, 0, 0, 8);
    auto parts = kit::MakeButton(parent, caption, caption, style);
    kit::TopLeft(parts.button, left, top, w, 110);
    return parts.button;
}

void SectionTitle(GameObject* card, const std::string& text) {
    kit::TopLeft(kit::Label(card, "Label", text, Style().Sized(38).Bold()), 40, 24, 900, 56);
}

void BuildButtons(GameObject* column) {
    GameObject* card = Card(column, "Buttons", 230);
    SectionTitle(card, "Buttons");
    // Three buttons of 300 with gaps of 20 run from 40 to 980. The column is 1080 - 30 - 30 = 1020
    // wide at the reference size, which leaves 40 free on both sides.
    MakeButton(card, "Collect", kColors.goodLight, 40, 90, 300);
    Button* up = MakeButton(card, "Upgrade", kColors.orangeLight, 360, 90, 300);
    Button* locked = MakeButton(card, "Locked", kColors.accent, 680, 90, 300);
    locked->SetInteractable(false);
    // An idle bounce, as the game's call-to-action buttons do.
    Tween::PunchScale(up->transform(), Vec3{0.08f, 0.08f, 0}, 0.6f, 6, 0.5f).SetLoops(-1, LoopType::Restart);
}

// Shows a slider's value as a percentage; the subscription ends with the label.
class PercentLabel : public Component {
public:
    // Needs a Text on the same object. It reacts to changes only and does not show the current
    // value, so the label must be created with the right text.
    void Watch(Slider* slider) {
        Text* text = GetComponent<Text>();
        // Adding 0.5 before the cut to int rounds to the nearest percent: 0.658 becomes 66.3 and
        // shows 66, where the bare cut would give 65.
        m_sub = slider->onValueChanged.Subscribe(
            [text](float v) { text->SetText(std::to_string(int(v * 100 + 0.5f)) + " %"); });
    }

private:
    Subscription m_sub;
};

void BuildControls(GameObject* column) {
    GameObject* card = Card(column, "Controls", 250);
    SectionTitle(card, "Slider & toggles  /  スライダー");
    // Slider: track, fill and a round handle.
    GameObject* sg = kit::Child(card, "Slider");
    kit::TopLeft(sg, 60, 110, 520, 40);
    kit::Sliced(sg, "art/ui/track.svg", 16, kColors.track);
    auto* slider = sg->AddComponent<Slider>();
    GameObject* fillArea = kit::Child(sg, "Fill Area");
    kit::Stretch(fillArea);
    GameObject* fill = kit::Child(fillArea, "Fill");
    fill->GetComponent<RectTransform>()->sizeDelta = {0, 0};
    kit::Sliced(fill, "art/ui/track.svg", 16, kColors.accent);
    GameObject* handleArea = kit::Child(sg, "Handle Area");
    kit::Stretch(handleArea);
    GameObject* handle = kit::Child(handleArea, "Handle");
    // The size is added to the area the anchors span. With the handle stretched over the 40-high
    // track, 36 more makes it 76 tall, equal to its width, so the knob stays round.
    handle->GetComponent<RectTransform>()->sizeDelta = {76, 36};
    kit::Plain(handle, "art/ui/knob.svg")->preserveAspect = true;
    slider->fillRect = fill->GetComponent<RectTransform>();
    slider->handleRect = handle->GetComponent<RectTransform>();
    slider->targetGraphic = handle->GetComponent<Image>();
    // Set once the fill and handle are assigned, and before the label below starts to watch. No
    // change reaches the label for this value, so its starting text has to say 65 % as well.
    slider->SetValue(0.65f);

    Text* value = kit::Label(card, "Label", "65 %", Style().Sized(34).Colored(kColors.mutedLight));
    kit::TopLeft(value, 60, 165, 300, 50);
    value->gameObject()->AddComponent<PercentLabel>()->Watch(slider);

    // Two toggles with captions, one Latin and one Japanese.
    const char* captions[] = {"Sound", "振動"};
    for (int i = 0; i < 2; ++i) {
        GameObject* tg = kit::Child(card, std::string("Toggle ") + captions[i]);
        // The toggles start at 95 and 167; with boxes 64 high that leaves a gap of 8.
        kit::TopLeft(tg, 640, 95.f + 72 * i, 380, 64);
        auto* box = kit::Child(tg, "Box");
        kit::TopLeft(box, 0, 0, 64, 64);
        Image* bg = kit::Plain(box, "art/ui/box.svg");
        auto* check = kit::Child(box, "Check");
        kit::Stretch(check);
        Image* mark = kit::Plain(check, "art/ui/check.svg");
        auto* t = tg->AddComponent<Toggle>();
        t->targetGraphic = bg;
        t->graphic = mark;
        // The first toggle starts on and the second off, set without raising a change event
        // because this is setup and not a user's choice.
        t->SetIsOnWithoutNotify(i == 0);
        Text* l = kit::Label(tg, "Label", captions[i], Style().Sized(36));
        kit::TopLeft(l, 84, 0, 280, 64);
    }
}

void BuildFills(GameObject* column) {
    // The row holds a card and, beside it, a window onto the world (the world
    // draws beneath the interface, so the window must stay open).
    GameObject* row = kit::Child(column, "Fills");
    // Only the row takes part in the column's layout. It has no background of its own, and the
    // card and window in it are placed by hand.
    row->AddComponent<LayoutElement>()->SetPreferredHeight(300);
    GameObject* card = kit::Child(row, "Card");
    kit::TopLeft(card, 0, 0, 680, 300);
    kit::Sliced(card, "art/ui/panel.svg", 36);
    SectionTitle(card, "Fills & effects");
    // Horizontal gauge filling and emptying.
    GameObject* tg = kit::Child(card, "Gauge Track");
    kit::TopLeft(tg, 40, 110, 420, 44);
    kit::Plain(tg, "art/ui/bar.svg", kColors.track);
    GameObject* gauge = kit::Child(tg, "Gauge");
    kit::Stretch(gauge);
    Image* gi = kit::Filled(gauge, "art/ui/bar.svg", FillMethod::Horizontal, 0, 0.3f, kColors.goodLight);
    // Two seconds each way, so the gauge swings between its starting 0.3 and full.
    UiTweens::Fill(*gi, 1.f, 2.f).SetEase(Ease::InOutQuad).SetLoops(-1, LoopType::Yoyo);
    Text* caption = kit::Label(card, "Label", "Fever gauge", Style().Sized(32).Colored(kColors.mutedLight));
    kit::TopLeft(caption, 40, 165, 420, 44);

    // Radial timer.
    GameObject* ringBg = kit::Child(card, "Ring Track");
    kit::TopLeft(ringBg, 490, 100, 150, 150);
    kit::Plain(ringBg, "art/ui/ring.svg", kColors.track);
    GameObject* ring = kit::Child(ringBg, "Ring");
    kit::Stretch(ring);
    Image* ri =
        kit::Filled(ring, "art/ui/ring.svg", FillMethod::Radial360, int(Origin360::Top), 0.75f, kColors.orangeLight);
    // Runs down evenly from 0.75 to 0.1 in three seconds, then jumps back to 0.75. The caption in
    // the middle is fixed text and does not follow it.
    UiTweens::Fill(*ri, 0.1f, 3.f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
    Text* secs = kit::Label(ringBg, "Label", "12s", Style().Sized(34).Aligned(TextAnchor::MiddleCenter).Bold());
    kit::Stretch(secs);

    // The name is part of the path BuildGallery searches for, so the two must change together.
    GameObject* window = kit::Child(row, "World Window");
    // Starts 24 past the card's 680, the same gap as between cards, and ends at 704 + 316 = 1020,
    // the column's width.
    kit::TopLeft(window, 704, 0, 316, 300);
    // The frame is decoration and should not take pointer input.
    kit::Sliced(window, "art/ui/frame.svg", 36)->raycastTarget = false;
    Text* cap =
        kit::Label(window, "Label", "Sprite & particles", Style().Sized(28).Aligned(TextAnchor::LowerCenter).Bold());
    kit::Stretch(cap, 10, 10, 10, 22);
}

void BuildEasings(GameObject* column) {
    const Ease eases[] = {Ease::Linear,     Ease::InSine,  Ease::InQuad, Ease::InOutQuad, Ease::OutCubic,
                          Ease::InOutCubic, Ease::OutBack, Ease::InBack, Ease::OutBounce, Ease::OutElastic};
    const Color tints[] = {kColors.accent, kColors.goodLight, kColors.orangeLight, kColors.pink};
    GameObject* card = Card(column, "Easings", 420);
    SectionTitle(card, "Easing curves");
    for (int i = 0; i < 10; ++i) {
        // The first five curves go in the left column, the rest in the right. Rows are 62 apart,
        // so the last begins at 92 + 4 * 62 = 340 and ends at 390, inside the card's 420.
        float colX = i < 5 ? 40.f : 540.f;
        float rowY = 92.f + 62.f * float(i % 5);
        Text* name =
            kit::Label(card, "Label", std::string(EaseName(eases[i])), Style().Sized(30).Colored(kColors.mutedLight));
        kit::TopLeft(name, colX, rowY, 170, 50);
        GameObject* track = kit::Child(card, "Track");
        kit::TopLeft(track, colX + 175, rowY + 15, 280, 20);
        kit::Sliced(track, "art/ui/track.svg", 10, kColors.track);
        GameObject* dot = kit::Child(track, "Dot");
        // Anchored to the track's left end with its centre 20 in, so the 40-wide dot starts flush
        // with that end.
        RectTransform* drt = kit::Anchor(dot, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {40, 40}, {20, 0});
        kit::Plain(dot, "art/ui/dot.svg", tints[i % 4]);
        // The end point 260 is the track's 280 less half the dot, which brings it flush with the
        // right end. The Back and Elastic curves overshoot by nature and carry the dot briefly
        // past an end.
        UiTweens::AnchorPosX(*drt, 260, 1.6f).SetEase(eases[i]).SetLoops(-1, LoopType::Yoyo);
    }
}

void BuildList(GameObject* column) {
    GameObject* card = Card(column, "List", 400);
    SectionTitle(card, "Missions  ミッション");
    GameObject* view = kit::Child(card, "Scroll View");
    kit::TopLeft(view, 30, 90, 960, 290);
    kit::Flat(view, Color::Clear());  // catches drags between rows
    // Cuts off rows that reach beyond the view.
    view->AddComponent<RectMask2D>();
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    GameObject* content = kit::Child(view, "Content");
    // Starts with no height; the size fitter below grows it to fit the rows. Nine rows of 84 and
    // eight gaps of 14 come to 868 before padding, well over the view's 290, so there is something
    // to scroll.
    RectTransform* crt = kit::Band(content, Edge::Top, 0);
    auto* vlg = content->AddComponent<VerticalLayoutGroup>();
    vlg->spacing = 14;
    vlg->padding = {10, 10, 4, 4};
    // Rows keep their preferred 84 instead of being stretched to share out spare height.
    vlg->childForceExpandHeight = false;
    content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    const char* missions[] = {"Collect $ 1.5K coins", "料金所を3回アップグレード", "Unlock a new lane",
                              "Pay 250 vehicles",     "ゴールデン車を呼ぶ",        "Reach level 12",
                              "Spin the jackpot",     "Open the world map",        "Watch the VIP car"};
    for (int i = 0; i < 9; ++i) {
        GameObject* row = kit::Child(content, "Row");
        kit::Sliced(row, "art/ui/track.svg", 16, i % 2 ? kColors.rowOdd : kColors.rowEven);
        row->AddComponent<LayoutElement>()->SetPreferredHeight(84);
        Text* t = kit::Label(row, "Label", missions[i], Style().Sized(34));
        // The 290 on the right keeps the text clear of the progress bar, which is 240 wide and set
        // in by 30, with 20 to spare.
        kit::Stretch(t, 30, 290, 0, 0);
        GameObject* pg = kit::Child(row, "Progress");
        kit::At(pg, {1, 0.5f}, {-30, 0}, {240, 26});
        kit::Plain(pg, "art/ui/bar.svg", Color::White());
        GameObject* pf = kit::Child(pg, "Fill");
        kit::Stretch(pf);
        // Made-up progress that looks uneven but is the same on every run. Row 2 gives 74 + 10 =
        // 84, or 84 / 110 = 0.76. Adding 10 and dividing by 110 keeps every bar from being quite
        // empty or quite full.
        kit::Filled(pf, "art/ui/bar.svg", FillMethod::Horizontal, 0, float((i * 37) % 100 + 10) / 110.f,
                    i % 3 == 0 ? kColors.goodLight : (i % 3 == 1 ? kColors.orangeLight : kColors.accent));
    }
    // A child of the card and not of the view, so the view's mask does not clip it. The view ends
    // at 990 and the bar starts at 1000.
    GameObject* barGo = kit::Child(card, "Scrollbar");
    kit::TopLeft(barGo, 1000, 100, 12, 270);
    kit::Sliced(barGo, "art/ui/track.svg", 6, kColors.track);
    auto* bar = barGo->AddComponent<Scrollbar>();
    bar->direction = Scrollbar::Direction::BottomToTop;
    GameObject* h = kit::Child(barGo, "Handle");
    h->GetComponent<RectTransform>()->sizeDelta = {0, 0};
    kit::Sliced(h, "art/ui/track.svg", 6, kColors.mutedLight);
    bar->handleRect = h->GetComponent<RectTransform>();
    bar->targetGraphic = h->GetComponent<Image>();
    scroll->content = crt;
    // Joined last, when the bar has its handle and the scroll view its content.
    scroll->SetVerticalScrollbar(bar);
}

// Keeps a world object centred in an interface rectangle.
class FollowRect : public Component {
public:
    Ref<RectTransform> target;
    // Worked out anew each frame, so the object stays in place when the canvas is resized or laid
    // out again. Without a target or a main camera it stays where it was.
    void LateUpdate() override {
        RectTransform* r = target.get();
        Camera* cam = Camera::main();
        if (!r || !cam) return;
        auto c = r->GetWorldCorners();
        // Corners 0 and 2 lie opposite each other, so their mean is the centre: (100, 200) and
        // (400, 500) give (250, 350).
        Vec2 centre = (c[0] + c[2]) * 0.5f;
        // The rectangle's world corners are passed on as screen pixels, so this relies on a canvas
        // whose units in world space are pixels.
        Vec3 w = cam->ScreenToWorldPoint(Vec3{centre.x, centre.y, 0});
        // The depth from the camera is dropped, keeping the object on the plane z = 0.
        transform().SetPosition(Vec3{w.x, w.y, 0});
    }
};

void BuildWorld(GameObject* window) {
    GameObject* coin = GameObject::Create("Coin");
    auto* sr = coin->AddComponent<SpriteRenderer>(Sprite("art/ui/coin.svg", 100));
    sr->size = Vec2{1.3f, 1.3f};
    coin->AddComponent<FollowRect>()->target = window->GetComponent<RectTransform>();
    // Each loop goes on from the angle the last one reached, a full turn every four seconds, so
    // there is no jump between loops.
    Tween::RotateBy(coin->transform(), 360, 4).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);

    // A child of the coin, so it follows the window without a FollowRect of its own.
    GameObject* burst = GameObject::Create("Burst", coin);
    auto* ps = burst->AddComponent<ParticleSystem>();
    ps->loop = true;
    // Shorter than the shortest lifetime of 0.8, so a new burst begins before the last has faded.
    // The longest lifetime, 1.3, is under two loops (1.4), so no more than two bursts overlap.
    ps->duration = 0.7f;
    // No steady stream: the particles come from the burst set below alone.
    ps->rateOverTime = 0;
    ps->shape = ParticleShape::Point;
    ps->startSpeed = ParticleRange(1.5f, 3.f);
    ps->startSize = ParticleRange(0.18f, 0.34f);
    ps->startLifetime = ParticleRange(0.8f, 1.3f);
    ps->gravityModifier = 0.25f;
    ps->startColor = Color::FromHex("#FFD54A");
    ps->colorOverLifetimeEnabled = true;
    // Both keys are white and only the alpha falls, so particles fade out without a shift in hue.
    ps->colorOverLifetime.keys = {{0.f, Color::White()}, {1.f, Color(1, 1, 1, 0)}};
    ps->endSizeMultiplier = 0.4f;
    ps->SetBursts({ParticleBurst{0.f, 40, 1, 0.01f}});
    auto* pr = burst->AddComponent<ParticleRenderer>();
    pr->sortingOrder = 5;
    // Started once all settings are in place.
    ps->Play();
}

void BuildGallery() {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    // FollowRect reaches this camera through Camera::main(); without it the coin would never move
    // to its window.
    auto* cam = camGo->AddComponent<Camera>();
    // Half the visible height, so 19.2 world units fill the screen. At the reference height of
    // 1920 that is 100 pixels a unit, and the 1.3-unit coin spans about 130 of the window's 300.
    cam->orthographicSize = 9.6f;
    cam->backgroundColor = kColors.sky;
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();

    GameObject* canvasGo = kit::Child(nullptr, "Canvas");
    canvasGo->AddComponent<Canvas>();
    auto* scaler = canvasGo->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;

    // Header.
    GameObject* header = kit::Child(canvasGo, "Header");
    kit::Band(header, Edge::Top, 190);
    kit::Flat(header, kColors.accent);
    Text* title =
        kit::Label(header, "Label", "Tollway interface gallery", Style().Sized(60).Colored(Color::White()).Bold());
    // Title and subtitle share the 190-high header without overlapping: the title fills 30 to 110,
    // the subtitle 110 to 170.
    kit::Stretch(title, 50, 50, 30, 80);
    Text* sub = kit::Label(header, "Label", "料金所へようこそ！  Widgets, easings and effects",
                           Style().Sized(34).Colored(kColors.onAccent));
    kit::Stretch(sub, 50, 50, 110, 20);

    // Cards, stacked by a column layout.
    GameObject* column = kit::Child(canvasGo, "Column");
    // The top margin equals the header's height, so the two must change together.
    kit::Stretch(column, 0, 0, 190, 0);
    auto* vlg = column->AddComponent<VerticalLayoutGroup>();
    vlg->padding = {30, 30, 30, 30};
    vlg->spacing = 24;
    vlg->childForceExpandHeight = false;
    // The layout group stacks children in the order they are added, so these calls set the order
    // of the cards from top to bottom.
    BuildButtons(column);
    BuildControls(column);
    BuildFills(column);
    BuildEasings(column);
    BuildList(column);

    // Looked up by path, after the cards exist. If any name along it changes, Find gives null and
    // the gallery comes up without the coin and burst, with no error.
    if (GameObject* window = GameObject::Find("Canvas/Column/Fills/World Window")) BuildWorld(window);
}

}  // namespace

namespace scenes {

// Only stores the builder under its name; nothing is created until the scene manager runs it. Call
// this before asking for the "gallery" scene.
void RegisterGalleryScene() { SceneManager::Register("gallery", BuildGallery); }

}  // namespace scenes
