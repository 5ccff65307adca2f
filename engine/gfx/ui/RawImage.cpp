// Drawing of interface pictures made from run-time textures.
#include "engine/gfx/ui/RawImage.h"

#include <algorithm>

#include "engine/gfx/render/Renderer.h"
#include "engine/gfx/ui/RectTransform.h"

namespace engine::ui {

// Draws a texture, or a flat colour when there is none, into the element's rectangle. The chosen
// part of the texture is converted to pixels, the rectangle is narrowed to that part's shape if
// the aspect is kept, and ComputeRenderBox turns the result into what the renderer receives. A
// fully transparent colour or an empty box draws nothing.
void RawImage::DrawUi(const UiDrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt || !ctx.renderer) return;
    const Color c = DrawColor(ctx.alpha);
    if (c.a <= 0.f) return;
    Rect r = rt->rect();
    const Texture* tex = texture && texture->valid() ? texture.get() : nullptr;
    const float tw = tex ? float(tex->width()) : 0.f, th = tex ? float(tex->height()) : 0.f;
    const Rect src{uvRect.x * tw, uvRect.y * th, uvRect.w * tw, uvRect.h * th};
    if (tex && preserveAspect && src.w > 0 && src.h > 0 && r.w > 0 && r.h > 0) {
        const float aspect = src.w / src.h;
        // A square source in a rectangle 200 by 100 gets w = 100, and x moves in by 50 to centre
        // it.
        if (r.w / r.h > aspect) {
            const float w = r.h * aspect;
            r.x += (r.w - w) * 0.5f;
            r.w = w;
        } else {
            const float h = r.w / aspect;
            r.y += (r.h - h) * 0.5f;
            r.h = h;
        }
    }
    const RenderBox box = ComputeRenderBox(ctx, r);
    if (box.rect.w <= 0 || box.rect.h <= 0) return;
    if (!tex) {
        ctx.renderer->FillRect(box.rect, c);
        return;
    }
    const bool whole = uvRect.x == 0 && uvRect.y == 0 && uvRect.w == 1 && uvRect.h == 1;
    ctx.renderer->DrawTexture(*tex, whole ? nullptr : &src, box.rect, c, box.rotation, {0.5f, 0.5f}, box.flipX,
                              box.flipY);
}

}  // namespace engine::ui
