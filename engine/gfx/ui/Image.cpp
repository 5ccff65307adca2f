// Drawing of interface images: plain, nine-sliced and filled.
#include "engine/gfx/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/Graphics.h"
#include "engine/gfx/render/Texture.h"
#include "engine/gfx/ui/RectTransform.h"

namespace engine::ui {

namespace {
// Draws an interface image in its rectangle as a flat colour, a plain picture, a nine-sliced panel
// or a partial fill, and works out the sprite's natural size for layout. DrawUi takes the local
// rectangle, fits the aspect if asked, converts it to render pixels and only then picks a texture
// size, so art is requested at about the size it appears. The same 100 / pixelsPerUnit factor
// scales both the natural size and the slice corners.
Rect FitAspect(const Rect& r, Vec2 natural) {
    if (natural.x <= 0 || natural.y <= 0 || r.w <= 0 || r.h <= 0) return r;
    float aspect = natural.x / natural.y;
    Rect out = r;
    // A 300 by 100 rectangle with square art is too wide: the width becomes 100 and x moves in by
    // 100 to centre it.
    if (r.w / r.h > aspect) {
        out.w = r.h * aspect;
        out.x = r.x + (r.w - out.w) * 0.5f;
    } else {
        out.h = r.w / aspect;
        out.y = r.y + (r.h - out.h) * 0.5f;
    }
    return out;
}

// Rounds up, then keeps the request within 4 to 4096: 130.2 becomes 131, and 5000 becomes 4096.
int RasterSize(float px) { return std::clamp(int(std::ceil(px)), 4, 4096); }
}  // namespace

// A 200 pixel wide sprite at 50 pixels per unit is 400 units wide. A zero or negative
// pixelsPerUnit counts as 100. Without a sprite or graphics the result is zero, which makes
// SetNativeSize leave the rectangle alone.
Vec2 Image::NativeSize() const {
    if (sprite.empty() || !Graphics::initialized()) return {0, 0};
    Vec2 n = Graphics::Get().renderer().textures().NaturalSize(sprite.texture);
    float k = sprite.pixelsPerUnit > 0 ? 100.f / sprite.pixelsPerUnit : 1.f;
    return n * k;
}

void Image::SetNativeSize() {
    Vec2 n = NativeSize();
    if (auto* rt = rectTransform(); rt && n.x > 0) {
        // With both anchors at one point, sizeDelta is the size itself rather than a difference
        // from the parent's.
        rt->anchorMax = rt->anchorMin;
        rt->sizeDelta = n;
    }
}

float Image::preferredWidth() const { return sprite.empty() ? 0.f : NativeSize().x; }
float Image::preferredHeight() const { return sprite.empty() ? 0.f : NativeSize().y; }

void Image::DrawUi(const UiDrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt || !ctx.renderer) return;
    Color c = DrawColor(ctx.alpha);
    if (c.a <= 0.f) return;
    Rect r = rt->rect();
    Renderer& renderer = *ctx.renderer;

    if (sprite.empty()) {
        RenderBox box = ComputeRenderBox(ctx, r);
        Rect d = box.rect;
        if (type == Type::Filled && fillMethod != FillMethod::Radial360) {
            float a = Clamp01(fillAmount);
            if (fillMethod == FillMethod::Horizontal) {
                float w = d.w * a;
                // Filling from the right keeps the right edge still: at 0.25 of a 200 pixel width,
                // 50 pixels remain and x moves by 150.
                if (fillOrigin == int(OriginHorizontal::Right)) d.x += d.w - w;
                d.w = w;
            } else {
                float h = d.h * a;
                // Every origin but Top keeps the bottom edge still, as y grows downwards here.
                if (fillOrigin != int(OriginVertical::Top)) d.y += d.h - h;
                d.h = h;
            }
        }
        if (d.w > 0 && d.h > 0) renderer.FillRect(d, c);
        return;
    }

    TextureCache& cache = renderer.textures();
    Vec2 natural = cache.NaturalSize(sprite.texture);
    if ((type == Type::Simple || type == Type::Filled) && preserveAspect) r = FitAspect(r, natural);
    RenderBox box = ComputeRenderBox(ctx, r);
    if (box.rect.w <= 0 || box.rect.h <= 0) return;

    if (type == Type::Sliced && !border.empty() && natural.x > 0 && natural.y > 0) {
        // Screen pixels per natural sprite pixel for the corners.
        float unitsPerNatural = (sprite.pixelsPerUnit > 0 ? 100.f / sprite.pixelsPerUnit : 1.f) /
                                (pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1.f);
        float pxPerUnit = r.w > 0 ? box.rect.w / r.w : 1.f;
        float screenPerNatural = unitsPerNatural * pxPerUnit;
        // Corners may not overlap when the rectangle is smaller than them.
        float fitX = (border.left + border.right) * screenPerNatural;
        float fitY = (border.top + border.bottom) * screenPerNatural;
        float shrink = 1.f;
        // Two 20 pixel borders at scale 2 need 80 pixels; in a 60 pixel box the shrink is 0.75 and
        // the scale drops to 1.5. The smaller factor serves both axes, so corners keep their
        // shape.
        if (fitX > box.rect.w) shrink = std::min(shrink, box.rect.w / fitX);
        if (fitY > box.rect.h) shrink = std::min(shrink, box.rect.h / fitY);
        screenPerNatural *= shrink;
        // Whole-pixel corners, the same on every side (the renderer puts the
        // slice edges on whole pixels).
        float refBorder = std::max({border.left, border.right, border.top, border.bottom});
        if (refBorder > 0) {
            // The largest border is rounded to whole pixels, at least one, and the scale is
            // derived back from it: 12 at 1.3 is 15.6, so 16 pixels and a scale of 1.333.
            float px = std::max(1.f, std::round(refBorder * screenPerNatural));
            screenPerNatural = px / refBorder;
        }
        TexturePtr tex = cache.Get(sprite.texture, RasterSize(std::max(natural.x, natural.y) * screenPerNatural));
        if (!tex) return;
        // Measured from the texture received, since its size can differ from the request, for one
        // through the clamp in RasterSize.
        float k = float(tex->width()) / natural.x;  // texture pixels per natural pixel
        // The four fields hold left, top, right and bottom here, not a position and size, and
        // their order differs from that of Border.
        Rect texBorder{border.left * k, border.top * k, border.right * k, border.bottom * k};
        renderer.DrawTextureSliced(*tex, box.rect, texBorder, screenPerNatural / k, c);
        return;
    }

    TexturePtr tex = cache.Get(sprite.texture, RasterSize(std::max(box.rect.w, box.rect.h)));
    if (!tex) return;
    if (type == Type::Filled) {
        renderer.DrawTextureFilled(*tex, box.rect, fillMethod, fillAmount, fillOrigin, fillClockwise, c);
        return;
    }
    renderer.DrawTexture(*tex, nullptr, box.rect, c, box.rotation, {0.5f, 0.5f}, box.flipX, box.flipY);
}

}  // namespace engine::ui
