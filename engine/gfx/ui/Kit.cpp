/*
 * Builds interface elements from short calls: each helper takes an object, sets up one component
 * on it and returns that for further changes. Placement helpers write anchors, pivot, size and
 * position into the RectTransform, and they can be combined freely with the helpers that add an
 * image or a text. The image helpers build on one another, from a flat colour or a plain sprite up
 * to sliced, fitted and filled ones. Button bodies and captions are put together from the same
 * pieces, with the theme supplying what a style leaves unset. Nothing is kept between calls.
 */
#include "engine/gfx/ui/Kit.h"

namespace engine::ui::kit {

GameObject* Child(GameObject* parent, std::string name) { return CreateUIObject(std::move(name), parent); }

RectTransform* At(GameObject* go, Vec2 anchor, Vec2 position, Vec2 size) {
    RectTransform* rt = RectTransform::Of(go);
    rt->Place(anchor, position, size);
    return rt;
}

// Callers give the distance down from the parent's top edge, while anchored positions grow
// upwards, hence the sign change: top 20 becomes y -20.
RectTransform* TopLeft(GameObject* go, float left, float top, float width, float height) {
    return At(go, {0, 1}, {left, -top}, {width, height});
}

RectTransform* Stretch(GameObject* go, float left, float right, float top, float bottom) {
    RectTransform* rt = RectTransform::Of(go);
    rt->Stretch(left, right, top, bottom);
    return rt;
}

// A strip along one edge of the parent, stretched along it and fixed in thickness. The pivot lies
// on that edge, so thickness grows inwards. For the top edge, thickness 60, inset 10 and offset 5
// give a size delta of (-20, 60) and a position of (0, -5).
RectTransform* Band(GameObject* go, Edge edge, float thickness, float sideInset, float offset) {
    RectTransform* rt = RectTransform::Of(go);
    const bool across = edge == Edge::Top || edge == Edge::Bottom;
    // The edge's side of the parent, as a fraction, and the move away from it.
    const float at = (edge == Edge::Top || edge == Edge::Right) ? 1.f : 0.f;
    // Moving inwards is negative from the top and right edges. Subtracting from 0 yields plain
    // zero for a zero offset, where a unary minus would yield negative zero.
    const float in = at > 0 ? 0 - offset : offset;
    // Relative to the parent's length, so an inset on both sides counts twice.
    const float span = 0 - 2 * sideInset;
    if (across) {
        rt->anchorMin = {0, at};
        rt->anchorMax = {1, at};
        rt->pivot = {0.5f, at};
        rt->sizeDelta = {span, thickness};
        rt->anchoredPosition = {0, in};
    } else {
        rt->anchorMin = {at, 0};
        rt->anchorMax = {at, 1};
        rt->pivot = {at, 0.5f};
        rt->sizeDelta = {thickness, span};
        rt->anchoredPosition = {in, 0};
    }
    return rt;
}

RectTransform* Anchor(GameObject* go, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta, Vec2 position) {
    RectTransform* rt = RectTransform::Of(go);
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->sizeDelta = sizeDelta;
    rt->anchoredPosition = position;
    return rt;
}

Text* AddLabel(GameObject* go, std::string text, const TextStyle& style, const Theme& theme) {
    auto* t = go->AddComponent<Text>(std::move(text), style.size > 0 ? style.size : theme.type.body);
    t->color = style.color.value_or(theme.palette.ink);
    t->alignment = style.align;
    t->fontStyle = style.bold ? FontStyle::Bold : FontStyle::Normal;
    t->horizontalOverflow = style.wrap ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow;
    // The style's line count applies only to wrapping text; otherwise the label is held to one
    // line.
    t->maxLines = style.wrap ? style.lines : 1;
    t->ellipsis = style.ellipsis;
    if (style.minSize > 0) {
        t->resizeTextForBestFit = true;
        t->resizeTextMinSize = style.minSize;
    }
    // Labels do not catch the pointer, so a press on the text reaches whatever lies beneath it.
    t->raycastTarget = false;
    return t;
}

Text* Label(GameObject* parent, std::string name, std::string text, const TextStyle& style, const Theme& theme) {
    return AddLabel(Child(parent, std::move(name)), std::move(text), style, theme);
}

Image* Flat(GameObject* go, Color color) {
    auto* img = go->AddComponent<Image>();
    img->color = color;
    return img;
}

Image* Plain(GameObject* go, std::string_view file, Color tint) {
    auto* img = go->AddComponent<Image>(Sprite(std::string(file)));
    img->color = tint;
    return img;
}

Image* Sliced(GameObject* go, std::string_view file, float border, Color tint) {
    return Sliced(go, file, Image::Border{border, border, border, border}, tint);
}

Image* Sliced(GameObject* go, std::string_view file, Image::Border border, Color tint) {
    Image* img = Plain(go, file, tint);
    img->type = Image::Type::Sliced;
    img->border = border;
    return img;
}

Image* Picture(GameObject* go, std::string_view file, Color tint) {
    Image* img = Plain(go, file, tint);
    // Pictures keep their proportions and let presses through, unlike Plain and Flat, which leave
    // the raycast flag on.
    img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
}

Image* Filled(GameObject* go, std::string_view file, FillMethod method, int origin, float amount, Color tint) {
    // Without a file the bar is a flat colour, which Image can cut horizontally and vertically but
    // not radially.
    Image* img = file.empty() ? Flat(go, tint) : Plain(go, file, tint);
    img->type = Image::Type::Filled;
    img->fillMethod = method;
    img->fillOrigin = origin;
    img->fillAmount = amount;
    return img;
}

namespace detail {

Image* ButtonBody(GameObject* go, const ButtonStyle& style) {
    // No art gives a flat colour, art without a border is stretched whole, and a positive border
    // keeps the corners through slicing.
    if (style.art.empty()) return Flat(go, style.tint);
    if (style.border <= 0) return Plain(go, style.art, style.tint);
    return Sliced(go, style.art, style.border, style.tint);
}

Text* ButtonCaption(GameObject* go, std::string caption, const ButtonStyle& style, const Theme& theme) {
    TextStyle textStyle = style.caption;
    // The button size must be filled in before Label is called, since a size still at zero would
    // fall back to the theme's body size there.
    if (textStyle.size <= 0) textStyle.size = theme.type.button;
    Text* t = Label(go, "Caption", std::move(caption), textStyle, theme);
    const RectOffset& in = style.captionInset;
    Stretch(t, in.left, in.right, in.top, in.bottom);
    return t;
}

}  // namespace detail

}  // namespace engine::ui::kit
