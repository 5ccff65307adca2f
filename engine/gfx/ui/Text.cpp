// Interface labels: measuring for layout and drawing the cached raster.
#include "engine/gfx/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/render/Renderer.h"
#include "engine/gfx/ui/RectTransform.h"

namespace engine::ui {

namespace {
TextAlign AlignOf(TextAnchor a) {
    switch (int(a) % 3) {
        case 0: return TextAlign::Left;
        case 1: return TextAlign::Center;
        default: return TextAlign::Right;
    }
}
}  // namespace

float Text::preferredWidth() const {
    TextStyle s;
    s.size = fontSize;
    s.bold = fontStyle == FontStyle::Bold;
    return MeasureText(m_text, s).x;
}

float Text::preferredHeight() const {
    TextStyle s;
    s.size = fontSize;
    s.bold = fontStyle == FontStyle::Bold;
    s.align = AlignOf(alignment);
    if (horizontalOverflow == HorizontalWrapMode::Wrap)
        if (auto* rt = rectTransform()) s.wrapWidth = std::max(1.f, rt->size().x);
    return MeasureText(m_text, s).y;
}

float Text::EffectiveFontSize() const {
    if (!resizeTextForBestFit) return fontSize;
    auto* rt = rectTransform();
    if (!rt) return fontSize;
    Vec2 box = rt->size();
    auto fits = [&](float size) {
        TextStyle s;
        s.size = size;
        s.bold = fontStyle == FontStyle::Bold;
        if (horizontalOverflow == HorizontalWrapMode::Wrap) s.wrapWidth = std::max(1.f, box.x);
        Vec2 m = MeasureText(m_text, s);
        return m.x <= box.x + 0.5f && m.y <= box.y + 0.5f;
    };
    int lo = int(std::max(1.f, resizeTextMinSize)), hi = int(fontSize);
    if (hi <= lo || fits(float(hi))) return float(std::max(hi, lo));
    while (lo < hi) {
        int mid = (lo + hi + 1) / 2;
        if (fits(float(mid)))
            lo = mid;
        else
            hi = mid - 1;
    }
    return float(lo);
}

void Text::DrawUi(const UiDrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt || !ctx.renderer || m_text.empty()) return;
    Color c = DrawColor(ctx.alpha);
    if (c.a <= 0.f) return;
    Rect r = rt->rect();
    RenderBox box = ComputeRenderBox(ctx, r);

    // Raster at the canvas scale, not the element's own animated scale, so a
    // bouncing button does not re-render its caption every frame.
    TextStyle style;
    style.size = std::round(EffectiveFontSize() * ctx.pixelsPerUnit);
    style.bold = fontStyle == FontStyle::Bold;
    style.align = AlignOf(alignment);
    style.color = c;
    if (horizontalOverflow == HorizontalWrapMode::Wrap) style.wrapWidth = std::max(1.f, std::floor(r.w * ctx.pixelsPerUnit));
    if (style.size < 1) return;
    m_raster.SetText(m_text);
    m_raster.SetStyle(style);
    const Texture* tex = m_raster.Get(*ctx.renderer);
    if (!tex) return;

    float k = r.w > 0 && ctx.pixelsPerUnit > 0 ? box.rect.w / (r.w * ctx.pixelsPerUnit) : 1.f;
    float dw = float(tex->width()) * k, dh = float(tex->height()) * k;
    float fx = AnchorFractionX(alignment), fy = AnchorFractionY(alignment);
    Rect dst{box.rect.x + (box.rect.w - dw) * fx, box.rect.y + (box.rect.h - dh) * fy, dw, dh};
    Vec2 pivot{0.5f, 0.5f};
    if (box.rotation != 0 && dw > 0 && dh > 0)
        pivot = {(box.rect.x + box.rect.w * 0.5f - dst.x) / dw, (box.rect.y + box.rect.h * 0.5f - dst.y) / dh};
    ctx.renderer->DrawTexture(*tex, nullptr, dst, c, box.rotation, pivot);
}

}  // namespace engine::ui
