// Building blocks of the main scene's interface: the palette and small
// constructors for pictures, labels and the game's buttons.
#pragma once

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/Mask.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/Text.h"
#include "ui/PushButton.h"

namespace scenes::uiparts {

using engine::Color;

inline const Color kInk = Color::FromHex("#24344D");
inline const Color kMuted = Color::FromHex("#66768F");
inline const Color kSoft = Color::FromHex("#AFC3E6");
inline const Color kGreen = Color::FromHex("#34C471");
inline const Color kOrange = Color::FromHex("#FF8A2B");
inline const Color kOrangeText = Color::FromHex("#E8701A");
inline const Color kBlue = Color::FromHex("#5B8DEF");
inline const Color kPurple = Color::FromHex("#9B6DFF");
inline const Color kSlate = Color::FromHex("#5D6B82");
inline const Color kRed = Color::FromHex("#FF5A5F");
inline const Color kGold = Color::FromHex("#FFC23D");
inline const Color kGoldText = Color::FromHex("#FFD45C");
inline const Color kXp = Color::FromHex("#53D6FF");
inline const Color kSheet = Color::FromHex("#EEF3FA");
inline const Color kSettingsBlue = Color::FromHex("#3F6BC4");
inline const Color kStationDefault = Color::FromHex("#4E9A2E");

inline engine::ui::Image* Sliced(engine::GameObject* go, const char* file, float border, Color c) {
    auto* img = go->AddComponent<engine::ui::Image>(engine::Sprite(file));
    img->type = border > 0 ? engine::ui::Image::Type::Sliced : engine::ui::Image::Type::Simple;
    img->border = {border, border, border, border};
    if (border == 0 && std::string(file).find("ribbon") != std::string::npos) img->type = engine::ui::Image::Type::Sliced;
    img->color = c;
    return img;
}

inline engine::ui::Image* Picture(engine::GameObject* go, const char* file) {
    auto* img = go->AddComponent<engine::ui::Image>(engine::Sprite(file));
    img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
}

inline engine::ui::Text* Label(engine::GameObject* parent, const std::string& name, const std::string& text, float size,
                               Color color, engine::ui::TextAnchor align, bool bold) {
    engine::GameObject* go = engine::ui::CreateUIObject(name, parent);
    auto* t = go->AddComponent<engine::ui::Text>(text, size);
    t->color = color;
    t->alignment = align;
    t->fontStyle = bold ? engine::ui::FontStyle::Bold : engine::ui::FontStyle::Normal;
    t->raycastTarget = false;
    return t;
}

// A tinted chunky button with a centred caption and a disable overlay.
inline Game::UI::PushButton* Button(engine::GameObject* parent, const std::string& name, Color tint, engine::Vec2 size,
                                    const std::string& caption, float fontSize) {
    engine::GameObject* go = engine::ui::CreateUIObject(name, parent);
    engine::ui::RectTransform::Of(go)->sizeDelta = size;
    auto* body = Sliced(go, "art/ui/hud/button.svg", 40, tint);
    auto* b = go->AddComponent<Game::UI::PushButton>();
    b->targetGraphic = body;
    b->colors.disabledColor = Color{0.82f, 0.84f, 0.88f, 1};
    // The overlay lies under the caption: a button that cannot be used turns
    // slate, and its caption stays white and readable on it.
    engine::GameObject* dis = engine::ui::CreateUIObject("Disabled", go);
    engine::ui::RectTransform::Of(dis)->Stretch();
    auto* disImg = Sliced(dis, "art/ui/hud/button.svg", 40, kSlate.WithAlpha(0.82f));
    disImg->raycastTarget = false;
    b->m_disableImage = disImg;
    dis->SetActive(false);
    engine::ui::Text* t = Label(go, "Caption", caption, fontSize, Color::White(), engine::ui::TextAnchor::MiddleCenter, true);
    engine::ui::RectTransform::Of(t->gameObject())->Stretch(16, 16, 0, 10);
    b->m_text = t;
    return b;
}

inline Game::UI::PushButton* IconButton(engine::GameObject* parent, const std::string& name, Color tint, engine::Vec2 size,
                                        const char* icon) {
    Game::UI::PushButton* b = Button(parent, name, tint, size, "", 10);
    b->m_bounceOnClick = true;
    engine::GameObject* go = engine::ui::CreateUIObject("Icon", b->gameObject());
    engine::ui::RectTransform::Of(go)->Stretch(size.x * 0.2f, size.x * 0.2f, size.y * 0.16f, size.y * 0.24f);
    b->m_icon = Picture(go, icon);
    return b;
}

// A soft light band swept across the button by its shine loop, clipped to it
// and kept clear of the rounded corners, so it never shows outside the body.
inline void AddShine(Game::UI::PushButton* b) {
    b->gameObject()->AddComponent<engine::ui::RectMask2D>();
    engine::GameObject* band = engine::ui::CreateUIObject("Shine", b->gameObject());
    auto* r = engine::ui::RectTransform::Of(band);
    constexpr float kTop = 30, kBottom = 40;   // past the corner radius and the lip
    r->anchorMin = {0, 0};
    r->anchorMax = {0, 1};
    r->pivot = {0.5f, 0.5f};
    r->sizeDelta = {90, -(kTop + kBottom)};
    r->anchoredPosition = {-45, (kBottom - kTop) / 2};
    r->gameObject()->transform().localRotation = 0;
    auto* img = band->AddComponent<engine::ui::Image>(engine::Sprite("art/ui/hud/shine.svg"));
    img->color = Color{1, 1, 1, 0.42f};
    img->raycastTarget = false;
    b->m_shineImage = img;
}

// Draws a bar's fill as a nine-sliced pill as long as the fill amount of the
// bar's filled image (the image the panel tweens, itself drawn transparent),
// so both ends stay round like the chips; an empty bar shows no fill at all.
class PillFill : public engine::Component {
public:
    engine::Ref<engine::ui::Image> source;
    engine::Ref<engine::ui::Image> pill;

    void LateUpdate() override {
        engine::ui::Image* s = source.get();
        engine::ui::Image* p = pill.get();
        if (!s || !p) return;
        const float amount = engine::Clamp01(s->fillAmount);
        p->SetEnabled(amount > 0);
        auto* from = engine::ui::RectTransform::Of(s->gameObject());
        auto* to = engine::ui::RectTransform::Of(p->gameObject());
        if (!from || !to) return;
        const engine::Rect track = from->rect();
        // Never narrower than round: a sliver of progress is a dot.
        to->sizeDelta.x = std::max(track.h, amount * track.w);
    }
};

// A filled bar image inside `track`, drawn through a PillFill; returns the
// filled image (the one whose fill amount is set).
inline engine::ui::Image* PillBar(engine::GameObject* track, Color tint, float inset) {
    engine::GameObject* fillGo = engine::ui::CreateUIObject("Fill", track);
    engine::ui::RectTransform::Of(fillGo)->Stretch(inset, inset, inset, inset);
    auto* fill = fillGo->AddComponent<engine::ui::Image>();
    fill->type = engine::ui::Image::Type::Filled;
    fill->fillMethod = engine::FillMethod::Horizontal;
    fill->fillOrigin = 0;
    fill->fillAmount = 0;
    fill->color = tint.WithAlpha(0);
    fill->raycastTarget = false;
    engine::GameObject* pillGo = engine::ui::CreateUIObject("Pill", fillGo);
    auto* r = engine::ui::RectTransform::Of(pillGo);
    r->anchorMin = {0, 0};
    r->anchorMax = {0, 1};
    r->pivot = {0, 0.5f};
    r->sizeDelta = {0, 0};
    r->anchoredPosition = {0, 0};
    engine::ui::Image* pill = Sliced(pillGo, "art/ui/hud/pill.svg", 16, tint);
    pill->raycastTarget = false;
    pill->SetEnabled(false);
    auto* view = fillGo->AddComponent<PillFill>();
    view->source = fill;
    view->pill = pill;
    return fill;
}

}  // namespace scenes::uiparts
