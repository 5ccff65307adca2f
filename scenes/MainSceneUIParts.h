// Building blocks of the main scene's interface: the game's buttons and
// bars, made of the interface kit's parts.
#pragma once

#include <algorithm>
#include <string>

#include "data/Palette.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/Kit.h"
#include "engine/gfx/ui/Mask.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/Text.h"
#include "ui/PushButton.h"

namespace scenes::uiparts {

using engine::Color;
namespace kit = engine::ui::kit;
using Style = kit::TextStyle;

inline const Game::Palette& kColors = Game::Palette::Standard();

// A tinted chunky button with a centred caption and a disable overlay.
inline Game::UI::PushButton* Button(engine::GameObject* parent, const std::string& name, Color tint, engine::Vec2 size,
                                    const std::string& caption, float fontSize) {
    const char* art = "art/ui/hud/button.svg";
    kit::ButtonStyle style = kit::ButtonStyle().Art(art, 40).Tinted(tint).CaptionSized(fontSize).Inset(16, 16, 0, 10);
    // A caption too long for its button (a longer language) shrinks rather
    // than breaks a word.
    style.caption.ShrinkTo(std::max(16.f, fontSize * 0.6f));
    auto parts = kit::MakeButton<Game::UI::PushButton>(parent, name, caption, style);
    Game::UI::PushButton* b = parts.button;
    engine::ui::RectTransform::Of(b->gameObject())->sizeDelta = size;
    b->colors.disabledColor = Color{0.82f, 0.84f, 0.88f, 1};
    // The overlay lies under the caption: a button that cannot be used turns
    // slate, and its caption stays white and readable on it.
    engine::GameObject* dis = kit::Child(b->gameObject(), "Disabled");
    dis->transform().SetSiblingIndex(parts.caption->transform().GetSiblingIndex());
    kit::Stretch(dis);
    engine::ui::Image* disImg = kit::Sliced(dis, art, 40, kColors.slate.WithAlpha(0.82f));
    disImg->raycastTarget = false;
    b->m_disableImage = disImg;
    dis->SetActive(false);
    b->m_text = parts.caption;
    return b;
}

inline Game::UI::PushButton* IconButton(engine::GameObject* parent, const std::string& name, Color tint,
                                        engine::Vec2 size, const char* icon) {
    Game::UI::PushButton* b = Button(parent, name, tint, size, "", 10);
    b->m_bounceOnClick = true;
    engine::GameObject* go = kit::Child(b->gameObject(), "Icon");
    kit::Stretch(go, size.x * 0.2f, size.x * 0.2f, size.y * 0.16f, size.y * 0.24f);
    b->m_icon = kit::Picture(go, icon);
    return b;
}

// A soft light band swept across the button by its shine loop, clipped to it
// and kept clear of the rounded corners, so it never shows outside the body.
inline void AddShine(Game::UI::PushButton* b) {
    b->gameObject()->AddComponent<engine::ui::RectMask2D>();
    engine::GameObject* band = kit::Child(b->gameObject(), "Shine");
    constexpr float kTop = 30, kBottom = 40;  // past the corner radius and the lip
    kit::Anchor(band, {0, 0}, {0, 1}, {0.5f, 0.5f}, {90, -(kTop + kBottom)}, {-45, (kBottom - kTop) / 2});
    band->transform().localRotation = 0;
    engine::ui::Image* img = kit::Plain(band, "art/ui/hud/shine.svg", Color{1, 1, 1, 0.42f});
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
    engine::GameObject* fillGo = kit::Child(track, "Fill");
    kit::Stretch(fillGo, inset, inset, inset, inset);
    engine::ui::Image* fill = kit::Filled(fillGo, "", engine::FillMethod::Horizontal, 0, 0, tint.WithAlpha(0));
    fill->raycastTarget = false;
    engine::GameObject* pillGo = kit::Child(fillGo, "Pill");
    kit::Anchor(pillGo, {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0});
    engine::ui::Image* pill = kit::Sliced(pillGo, "art/ui/hud/pill.svg", 16, tint);
    pill->raycastTarget = false;
    pill->SetEnabled(false);
    auto* view = fillGo->AddComponent<PillFill>();
    view->source = fill;
    view->pill = pill;
    return fill;
}

}  // namespace scenes::uiparts
