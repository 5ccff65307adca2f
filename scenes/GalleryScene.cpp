// Builds the gallery: cards of buttons, slider and toggles, animated fills, a
// window onto the world with a sprite and a particle burst, every easing
// curve running, and a scrolling list, in the soft style of the game.
#include "scenes/GalleryScene.h"

#include <string>
#include <vector>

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

const Color kInk = Color::FromHex("#24344D");
const Color kMuted = Color::FromHex("#7A8AA3");
const Color kGreen = Color::FromHex("#3CC37A");
const Color kOrange = Color::FromHex("#FF9F43");
const Color kBlue = Color::FromHex("#5B8DEF");
const Color kPink = Color::FromHex("#FF6B8B");
const Color kTrack = Color::FromHex("#E3E9F2");

Image* AddSliced(GameObject* go, const char* file, float border, Color c) {
    auto* img = go->AddComponent<Image>(Sprite(file));
    img->type = Image::Type::Sliced;
    img->border = {border, border, border, border};
    img->color = c;
    return img;
}

GameObject* Card(GameObject* parent, const std::string& name, float height) {
    GameObject* go = CreateUIObject(name, parent);
    AddSliced(go, "art/ui/panel.svg", 36, Color::White());
    go->AddComponent<LayoutElement>()->SetPreferredHeight(height);
    return go;
}

Text* Label(GameObject* parent, const std::string& text, float size, Color c, bool bold = false,
            TextAnchor align = TextAnchor::MiddleLeft) {
    GameObject* go = CreateUIObject("Label", parent);
    auto* t = go->AddComponent<Text>(text, size);
    t->color = c;
    t->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
    t->alignment = align;
    t->raycastTarget = false;
    return t;
}

// Places a child by its top-left corner inside the parent, in canvas units.
RectTransform* At(GameObject* go, float left, float top, float w, float h) {
    auto* rt = go->GetComponent<RectTransform>();
    rt->Place({0, 1}, {left, -top}, {w, h});
    return rt;
}

Button* MakeButton(GameObject* parent, const std::string& caption, Color c, float left, float top, float w) {
    GameObject* go = CreateUIObject(caption, parent);
    At(go, left, top, w, 110);
    AddSliced(go, "art/ui/pill.svg", 26, c);
    auto* b = go->AddComponent<Button>();
    Text* t = Label(go, caption, 40, Color::White(), true, TextAnchor::MiddleCenter);
    t->GetComponent<RectTransform>()->Stretch(0, 0, 0, 8);
    return b;
}

void SectionTitle(GameObject* card, const std::string& text) {
    Text* t = Label(card, text, 38, kInk, true);
    At(t->gameObject(), 40, 24, 900, 56);
}

void BuildButtons(GameObject* column) {
    GameObject* card = Card(column, "Buttons", 230);
    SectionTitle(card, "Buttons");
    MakeButton(card, "Collect", kGreen, 40, 90, 300);
    Button* up = MakeButton(card, "Upgrade", kOrange, 360, 90, 300);
    Button* locked = MakeButton(card, "Locked", kBlue, 680, 90, 300);
    locked->SetInteractable(false);
    // An idle bounce, as the game's call-to-action buttons do.
    Tween::PunchScale(up->transform(), Vec3{0.08f, 0.08f, 0}, 0.6f, 6, 0.5f).SetLoops(-1, LoopType::Restart);
}

// Shows a slider's value as a percentage; the subscription ends with the label.
class PercentLabel : public Component {
public:
    void Watch(Slider* slider) {
        Text* text = GetComponent<Text>();
        m_sub = slider->onValueChanged.Subscribe([text](float v) {
            text->SetText(std::to_string(int(v * 100 + 0.5f)) + " %");
        });
    }

private:
    Subscription m_sub;
};

void BuildControls(GameObject* column) {
    GameObject* card = Card(column, "Controls", 250);
    SectionTitle(card, "Slider & toggles  /  スライダー");
    // Slider: track, fill and a round handle.
    GameObject* sg = CreateUIObject("Slider", card);
    At(sg, 60, 110, 520, 40);
    AddSliced(sg, "art/ui/track.svg", 16, kTrack);
    auto* slider = sg->AddComponent<Slider>();
    GameObject* fillArea = CreateUIObject("Fill Area", sg);
    fillArea->GetComponent<RectTransform>()->Stretch();
    GameObject* fill = CreateUIObject("Fill", fillArea);
    fill->GetComponent<RectTransform>()->sizeDelta = {0, 0};
    AddSliced(fill, "art/ui/track.svg", 16, kBlue);
    GameObject* handleArea = CreateUIObject("Handle Area", sg);
    handleArea->GetComponent<RectTransform>()->Stretch();
    GameObject* handle = CreateUIObject("Handle", handleArea);
    handle->GetComponent<RectTransform>()->sizeDelta = {76, 36};
    handle->AddComponent<Image>(Sprite("art/ui/knob.svg"))->preserveAspect = true;
    slider->fillRect = fill->GetComponent<RectTransform>();
    slider->handleRect = handle->GetComponent<RectTransform>();
    slider->targetGraphic = handle->GetComponent<Image>();
    slider->SetValue(0.65f);

    Text* value = Label(card, "65 %", 34, kMuted);
    At(value->gameObject(), 60, 165, 300, 50);
    value->gameObject()->AddComponent<PercentLabel>()->Watch(slider);

    // Two toggles with captions, one Latin and one Japanese.
    const char* captions[] = {"Sound", "振動"};
    for (int i = 0; i < 2; ++i) {
        GameObject* tg = CreateUIObject(std::string("Toggle ") + captions[i], card);
        At(tg, 640, 95.f + 72 * i, 380, 64);
        auto* box = CreateUIObject("Box", tg);
        At(box, 0, 0, 64, 64);
        auto* bg = box->AddComponent<Image>(Sprite("art/ui/box.svg"));
        auto* check = CreateUIObject("Check", box);
        check->GetComponent<RectTransform>()->Stretch();
        auto* mark = check->AddComponent<Image>(Sprite("art/ui/check.svg"));
        auto* t = tg->AddComponent<Toggle>();
        t->targetGraphic = bg;
        t->graphic = mark;
        t->SetIsOnWithoutNotify(i == 0);
        Text* l = Label(tg, captions[i], 36, kInk);
        At(l->gameObject(), 84, 0, 280, 64);
    }
}

void BuildFills(GameObject* column) {
    // The row holds a card and, beside it, a window onto the world (the world
    // draws beneath the interface, so the window must stay open).
    GameObject* row = CreateUIObject("Fills", column);
    row->AddComponent<LayoutElement>()->SetPreferredHeight(300);
    GameObject* card = CreateUIObject("Card", row);
    At(card, 0, 0, 680, 300);
    AddSliced(card, "art/ui/panel.svg", 36, Color::White());
    SectionTitle(card, "Fills & effects");
    // Horizontal gauge filling and emptying.
    GameObject* tg = CreateUIObject("Gauge Track", card);
    At(tg, 40, 110, 420, 44);
    tg->AddComponent<Image>(Sprite("art/ui/bar.svg"))->color = kTrack;
    GameObject* gauge = CreateUIObject("Gauge", tg);
    gauge->GetComponent<RectTransform>()->Stretch();
    auto* gi = gauge->AddComponent<Image>(Sprite("art/ui/bar.svg"));
    gi->type = Image::Type::Filled;
    gi->fillMethod = FillMethod::Horizontal;
    gi->color = kGreen;
    gi->fillAmount = 0.3f;
    UiTweens::Fill(*gi, 1.f, 2.f).SetEase(Ease::InOutQuad).SetLoops(-1, LoopType::Yoyo);
    Text* caption = Label(card, "Fever gauge", 32, kMuted);
    At(caption->gameObject(), 40, 165, 420, 44);

    // Radial timer.
    GameObject* ringBg = CreateUIObject("Ring Track", card);
    At(ringBg, 490, 100, 150, 150);
    ringBg->AddComponent<Image>(Sprite("art/ui/ring.svg"))->color = kTrack;
    GameObject* ring = CreateUIObject("Ring", ringBg);
    ring->GetComponent<RectTransform>()->Stretch();
    auto* ri = ring->AddComponent<Image>(Sprite("art/ui/ring.svg"));
    ri->type = Image::Type::Filled;
    ri->fillMethod = FillMethod::Radial360;
    ri->fillOrigin = int(Origin360::Top);
    ri->color = kOrange;
    ri->fillAmount = 0.75f;
    UiTweens::Fill(*ri, 0.1f, 3.f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
    Text* secs = Label(ringBg, "12s", 34, kInk, true, TextAnchor::MiddleCenter);
    secs->GetComponent<RectTransform>()->Stretch();

    GameObject* window = CreateUIObject("World Window", row);
    At(window, 704, 0, 316, 300);
    AddSliced(window, "art/ui/frame.svg", 36, Color::White())->raycastTarget = false;
    Text* cap = Label(window, "Sprite & particles", 28, kInk, true, TextAnchor::LowerCenter);
    cap->GetComponent<RectTransform>()->Stretch(10, 10, 10, 22);
}

void BuildEasings(GameObject* column) {
    const Ease eases[] = {Ease::Linear,    Ease::InSine,    Ease::InQuad,    Ease::InOutQuad,
                          Ease::OutCubic,  Ease::InOutCubic, Ease::OutBack,  Ease::InBack,
                          Ease::OutBounce, Ease::OutElastic};
    const Color tints[] = {kBlue, kGreen, kOrange, kPink};
    GameObject* card = Card(column, "Easings", 420);
    SectionTitle(card, "Easing curves");
    for (int i = 0; i < 10; ++i) {
        float colX = i < 5 ? 40.f : 540.f;
        float rowY = 92.f + 62.f * float(i % 5);
        Text* name = Label(card, std::string(EaseName(eases[i])), 30, kMuted);
        At(name->gameObject(), colX, rowY, 170, 50);
        GameObject* track = CreateUIObject("Track", card);
        At(track, colX + 175, rowY + 15, 280, 20);
        AddSliced(track, "art/ui/track.svg", 10, kTrack);
        GameObject* dot = CreateUIObject("Dot", track);
        auto* drt = dot->GetComponent<RectTransform>();
        drt->anchorMin = drt->anchorMax = {0, 0.5f};
        drt->sizeDelta = {40, 40};
        drt->anchoredPosition = {20, 0};
        dot->AddComponent<Image>(Sprite("art/ui/dot.svg"))->color = tints[i % 4];
        UiTweens::AnchorPosX(*drt, 260, 1.6f).SetEase(eases[i]).SetLoops(-1, LoopType::Yoyo);
    }
}

void BuildList(GameObject* column) {
    GameObject* card = Card(column, "List", 400);
    SectionTitle(card, "Missions  ミッション");
    GameObject* view = CreateUIObject("Scroll View", card);
    At(view, 30, 90, 960, 290);
    view->AddComponent<Image>()->color = Color::Clear();   // catches drags between rows
    view->AddComponent<RectMask2D>();
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    GameObject* content = CreateUIObject("Content", view);
    auto* crt = content->GetComponent<RectTransform>();
    crt->anchorMin = {0, 1};
    crt->anchorMax = {1, 1};
    crt->pivot = {0.5f, 1};
    crt->sizeDelta = {0, 0};
    auto* vlg = content->AddComponent<VerticalLayoutGroup>();
    vlg->spacing = 14;
    vlg->padding = {10, 10, 4, 4};
    vlg->childForceExpandHeight = false;
    content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    const char* missions[] = {"Collect $ 1.5K coins",  "料金所を3回アップグレード", "Unlock a new lane",
                              "Pay 250 vehicles",      "ゴールデン車を呼ぶ",       "Reach level 12",
                              "Spin the jackpot",      "Open the world map",      "Watch the VIP car"};
    for (int i = 0; i < 9; ++i) {
        GameObject* row = CreateUIObject("Row", content);
        AddSliced(row, "art/ui/track.svg", 16, i % 2 ? Color::FromHex("#F4F7FB") : Color::FromHex("#EAF1FB"));
        row->AddComponent<LayoutElement>()->SetPreferredHeight(84);
        Text* t = Label(row, missions[i], 34, kInk);
        t->GetComponent<RectTransform>()->Stretch(30, 290, 0, 0);
        GameObject* pg = CreateUIObject("Progress", row);
        auto* prt = pg->GetComponent<RectTransform>();
        prt->anchorMin = prt->anchorMax = prt->pivot = {1, 0.5f};
        prt->anchoredPosition = {-30, 0};
        prt->sizeDelta = {240, 26};
        pg->AddComponent<Image>(Sprite("art/ui/bar.svg"))->color = Color::White();
        GameObject* pf = CreateUIObject("Fill", pg);
        pf->GetComponent<RectTransform>()->Stretch();
        auto* fi = pf->AddComponent<Image>(Sprite("art/ui/bar.svg"));
        fi->type = Image::Type::Filled;
        fi->fillMethod = FillMethod::Horizontal;
        fi->fillAmount = float((i * 37) % 100 + 10) / 110.f;
        fi->color = i % 3 == 0 ? kGreen : (i % 3 == 1 ? kOrange : kBlue);
    }
    GameObject* barGo = CreateUIObject("Scrollbar", card);
    At(barGo, 1000, 100, 12, 270);
    AddSliced(barGo, "art/ui/track.svg", 6, kTrack);
    auto* bar = barGo->AddComponent<Scrollbar>();
    bar->direction = Scrollbar::Direction::BottomToTop;
    GameObject* h = CreateUIObject("Handle", barGo);
    h->GetComponent<RectTransform>()->sizeDelta = {0, 0};
    AddSliced(h, "art/ui/track.svg", 6, kMuted);
    bar->handleRect = h->GetComponent<RectTransform>();
    bar->targetGraphic = h->GetComponent<Image>();
    scroll->content = crt;
    scroll->SetVerticalScrollbar(bar);
}

// Keeps a world object centred in an interface rectangle.
class FollowRect : public Component {
public:
    Ref<RectTransform> target;
    void LateUpdate() override {
        RectTransform* r = target.get();
        Camera* cam = Camera::main();
        if (!r || !cam) return;
        auto c = r->GetWorldCorners();
        Vec2 centre = (c[0] + c[2]) * 0.5f;
        Vec3 w = cam->ScreenToWorldPoint(Vec3{centre.x, centre.y, 0});
        transform().SetPosition(Vec3{w.x, w.y, 0});
    }
};

void BuildWorld(GameObject* window) {
    GameObject* coin = GameObject::Create("Coin");
    auto* sr = coin->AddComponent<SpriteRenderer>(Sprite("art/ui/coin.svg", 100));
    sr->size = Vec2{1.3f, 1.3f};
    coin->AddComponent<FollowRect>()->target = window->GetComponent<RectTransform>();
    Tween::RotateBy(coin->transform(), 360, 4).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);

    GameObject* burst = GameObject::Create("Burst", coin);
    auto* ps = burst->AddComponent<ParticleSystem>();
    ps->loop = true;
    ps->duration = 0.7f;
    ps->rateOverTime = 0;
    ps->shape = ParticleShape::Point;
    ps->startSpeed = ParticleRange(1.5f, 3.f);
    ps->startSize = ParticleRange(0.18f, 0.34f);
    ps->startLifetime = ParticleRange(0.8f, 1.3f);
    ps->gravityModifier = 0.25f;
    ps->startColor = Color::FromHex("#FFD54A");
    ps->colorOverLifetimeEnabled = true;
    ps->colorOverLifetime.keys = {{0.f, Color::White()}, {1.f, Color(1, 1, 1, 0)}};
    ps->endSizeMultiplier = 0.4f;
    ps->SetBursts({ParticleBurst{0.f, 40, 1, 0.01f}});
    auto* pr = burst->AddComponent<ParticleRenderer>();
    pr->sortingOrder = 5;
    ps->Play();
}

void BuildGallery() {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = 9.6f;
    cam->backgroundColor = Color::FromHex("#DCE8F6");
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();

    GameObject* canvasGo = CreateUIObject("Canvas", nullptr);
    canvasGo->AddComponent<Canvas>();
    auto* scaler = canvasGo->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0.5f;

    // Header.
    GameObject* header = CreateUIObject("Header", canvasGo);
    auto* hrt = header->GetComponent<RectTransform>();
    hrt->anchorMin = {0, 1};
    hrt->anchorMax = {1, 1};
    hrt->pivot = {0.5f, 1};
    hrt->sizeDelta = {0, 190};
    header->AddComponent<Image>()->color = kBlue;
    Text* title = Label(header, "Tollway interface gallery", 60, Color::White(), true);
    title->GetComponent<RectTransform>()->Stretch(50, 50, 30, 80);
    Text* sub = Label(header, "料金所へようこそ！  Widgets, easings and effects", 34, Color::FromHex("#E4EDFF"));
    sub->GetComponent<RectTransform>()->Stretch(50, 50, 110, 20);

    // Cards, stacked by a column layout.
    GameObject* column = CreateUIObject("Column", canvasGo);
    column->GetComponent<RectTransform>()->Stretch(0, 0, 190, 0);
    auto* vlg = column->AddComponent<VerticalLayoutGroup>();
    vlg->padding = {30, 30, 30, 30};
    vlg->spacing = 24;
    vlg->childForceExpandHeight = false;
    BuildButtons(column);
    BuildControls(column);
    BuildFills(column);
    BuildEasings(column);
    BuildList(column);

    if (GameObject* window = GameObject::Find("Canvas/Column/Fills/World Window")) BuildWorld(window);
}

}  // namespace

namespace scenes {

void RegisterGalleryScene() { SceneManager::Register("gallery", BuildGallery); }

}  // namespace scenes
