// Sprite drawing in the world pass.
#include "engine/gfx/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/gfx/Graphics.h"
#include "engine/gfx/render/Camera.h"
#include "engine/gfx/render/Renderer.h"

namespace engine {

namespace {
Vec2 NaturalWorldSize(const Sprite& sprite) {
    if (sprite.empty() || !Graphics::initialized()) return {0, 0};
    const Vec2 px = Graphics::Get().renderer().textures().NaturalSize(sprite.texture);
    const float ppu = sprite.pixelsPerUnit > 1e-6f ? sprite.pixelsPerUnit : 100.f;
    return px / ppu;
}
}  // namespace

Vec2 SpriteRenderer::localSize() const { return size ? *size : NaturalWorldSize(sprite); }

void SpriteRenderer::Draw(Renderer& renderer, const Camera& camera) {
    if (sprite.empty() || color.a <= 0.f) return;
    const Vec2 local = localSize();
    const Vec3 scale = transform().lossyScale();
    const float ppu = camera.pixelsPerUnit();
    const float wpx = local.x * std::fabs(scale.x) * ppu;
    const float hpx = local.y * std::fabs(scale.y) * ppu;
    if (wpx < 0.05f || hpx < 0.05f) return;

    const Vec3 pos = transform().position();
    const Vec2 anchor = camera.WorldToRenderPoint({pos.x, pos.y});
    // Cull by a circle around the pivot that covers any rotation.
    const float reach = std::sqrt(wpx * wpx + hpx * hpx);
    const Vec2 target = renderer.targetSize();
    if (anchor.x + reach < 0 || anchor.y + reach < 0 || anchor.x - reach > target.x || anchor.y - reach > target.y)
        return;

    const bool fx = flipX != (scale.x < 0);
    const bool fy = flipY != (scale.y < 0);
    // Pivot in render space (y down); a flipped picture keeps its pivot on the
    // same side of the picture, as the transform mirrors around it.
    const float pivotX = fx ? 1.f - sprite.pivot.x : sprite.pivot.x;
    const float pivotY = 1.f - (fy ? 1.f - sprite.pivot.y : sprite.pivot.y);
    const Rect dst{anchor.x - pivotX * wpx, anchor.y - pivotY * hpx, wpx, hpx};
    const int pixelSize = int(std::ceil(std::max(wpx, hpx)));
    const TexturePtr tex = renderer.textures().Get(sprite.texture, pixelSize);
    if (!tex) return;
    renderer.DrawTexture(*tex, nullptr, dst, color, transform().rotation(), {pivotX, pivotY}, fx, fy);
}

void SpriteRenderer::OnEnable() { RegisterDrawable(); }
void SpriteRenderer::OnDisable() { UnregisterDrawable(); }

}  // namespace engine
