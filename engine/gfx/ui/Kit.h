// Small constructors the screen builders share: interface children placed by
// anchors, labels, sliced panels, pictures and captioned buttons. Colours and
// type sizes that are not given come from a theme (the standard one unless a
// builder passes its own).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/gfx/ui/Button.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/LayoutGroup.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/Text.h"
#include "engine/gfx/ui/Theme.h"

namespace engine::ui::kit {

// ---- Placement ----

// A new interface object under `parent`.
GameObject* Child(GameObject* parent, std::string name);

// Anchors and pivot at one point of the parent ({0, 1}: top-left corner),
// `position` from that point, a fixed size.
RectTransform* At(GameObject* go, Vec2 anchor, Vec2 position, Vec2 size);
// By the top-left corner, `left` and `top` measured into the parent.
RectTransform* TopLeft(GameObject* go, float left, float top, float width, float height);
// Fills the parent, less the insets.
RectTransform* Stretch(GameObject* go, float left = 0, float right = 0, float top = 0, float bottom = 0);
// A band along one edge of the parent, `thickness` deep: the full width for
// the top and bottom edges (less `sideInset` each side), the full height for
// the left and right ones. `offset` moves it in from the edge.
RectTransform* Band(GameObject* go, Edge edge, float thickness, float sideInset = 0, float offset = 0);
// Everything spelled out.
RectTransform* Anchor(GameObject* go, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta, Vec2 position);

// The same, for the object a component (a label, a picture) sits on.
inline RectTransform* At(Component* c, Vec2 anchor, Vec2 position, Vec2 size) {
    return At(c->gameObject(), anchor, position, size);
}
inline RectTransform* TopLeft(Component* c, float left, float top, float width, float height) {
    return TopLeft(c->gameObject(), left, top, width, height);
}
inline RectTransform* Stretch(Component* c, float left = 0, float right = 0, float top = 0, float bottom = 0) {
    return Stretch(c->gameObject(), left, right, top, bottom);
}

// ---- Labels ----

// Read as a sentence: TextStyle().Sized(44).Colored(ink).Aligned(...).Bold().
struct TextStyle {
    float size = 0;              // 0: the theme's body size
    std::optional<Color> color;  // none: the theme's ink
    TextAnchor align = TextAnchor::MiddleLeft;
    bool bold = false;
    bool wrap = true;       // false: one line (shrinks with ShrinkTo, else may run past)
    float minSize = 0;      // > 0: shrinks down to this size to fit
    int lines = 0;          // > 0: at most this many wrapped lines
    bool ellipsis = false;  // cut with "…" what does not fit at the smallest size

    TextStyle& Sized(float s) {
        size = s;
        return *this;
    }
    TextStyle& Colored(Color c) {
        color = c;
        return *this;
    }
    TextStyle& Aligned(TextAnchor a) {
        align = a;
        return *this;
    }
    TextStyle& Bold(bool b = true) {
        bold = b;
        return *this;
    }
    TextStyle& OneLine() {
        wrap = false;
        lines = 1;
        return *this;
    }
    TextStyle& Lines(int most) {
        wrap = most != 1;
        lines = most;
        return *this;
    }
    TextStyle& ShrinkTo(float smallest) {
        minSize = smallest;
        return *this;
    }
    // Only for texts a player can read cut (names); never amounts or instructions.
    TextStyle& Ellipsis(bool allow = true) {
        ellipsis = allow;
        return *this;
    }
};

// A child holding a label. Labels never catch taps.
Text* Label(GameObject* parent, std::string name, std::string text, const TextStyle& style = {},
            const Theme& theme = Theme::Standard());
// The label on `go` itself.
Text* AddLabel(GameObject* go, std::string text, const TextStyle& style = {}, const Theme& theme = Theme::Standard());

// ---- Pictures and panels (added to `go`) ----

// A flat rectangle of one colour.
Image* Flat(GameObject* go, Color color);
// A picture stretched over the rectangle; it catches taps like any image.
Image* Plain(GameObject* go, std::string_view file, Color tint = Color::White());
// A nine-sliced panel that keeps its corners at any size; borders in the
// art's pixels. Catches taps, so a card stops taps reaching what lies behind.
Image* Sliced(GameObject* go, std::string_view file, float border, Color tint = Color::White());
Image* Sliced(GameObject* go, std::string_view file, Image::Border border, Color tint = Color::White());
// A decoration: keeps its aspect and lets taps through.
Image* Picture(GameObject* go, std::string_view file, Color tint = Color::White());
// A partly drawn picture (bars, timers) at `amount`.
Image* Filled(GameObject* go, std::string_view file, FillMethod method, int origin, float amount,
              Color tint = Color::White());

// ---- Buttons ----

struct ButtonStyle {
    std::string art;   // the body; empty: a flat rectangle
    float border = 0;  // > 0: the body is nine-sliced
    Color tint = Color::White();
    TextStyle caption = TextStyle().Colored(Color::White()).Aligned(TextAnchor::MiddleCenter).Bold();
    RectOffset captionInset;  // the caption's room inside the body

    ButtonStyle& Art(std::string file, float sliceBorder = 0) {
        art = std::move(file);
        border = sliceBorder;
        return *this;
    }
    ButtonStyle& Tinted(Color c) {
        tint = c;
        return *this;
    }
    ButtonStyle& Caption(TextStyle t) {
        caption = t;
        return *this;
    }
    ButtonStyle& CaptionSized(float size) {
        caption.size = size;
        return *this;
    }
    ButtonStyle& Inset(float left, float right, float top, float bottom) {
        captionInset = {left, right, top, bottom};
        return *this;
    }
};

namespace detail {
Image* ButtonBody(GameObject* go, const ButtonStyle& style);
Text* ButtonCaption(GameObject* go, std::string caption, const ButtonStyle& style, const Theme& theme);
}  // namespace detail

template <class B>
struct ButtonParts {
    B* button;
    Image* body;
    Text* caption;  // the child "Caption"
};

// A button: its body, then the caption over it. `B` is the button
// component, the engine's own or a game's.
template <class B = engine::ui::Button>
ButtonParts<B> MakeButton(GameObject* parent, std::string name, std::string caption, const ButtonStyle& style,
                          const Theme& theme = Theme::Standard()) {
    GameObject* go = Child(parent, std::move(name));
    Image* body = detail::ButtonBody(go, style);
    B* button = go->AddComponent<B>();
    button->targetGraphic = body;
    Text* text = detail::ButtonCaption(go, std::move(caption), style, theme);
    return {button, body, text};
}

}  // namespace engine::ui::kit
