// Particle drawing.
#include "engine/gfx/render/ParticleRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/gfx/render/Camera.h"
#include "engine/gfx/render/Renderer.h"

namespace engine {

// Turns the particles of the ParticleSystem on the same object into tinted, rotated square quads.
// Draw picks one texture for them all, takes each particle from its world position to a render
// point, skips the tiny, transparent and off-screen ones, and counts the rest. OnEnable and
// OnDisable add and remove the component as a drawable.
void ParticleRenderer::Draw(Renderer& renderer, const Camera& camera) {
    m_drawn = 0;
    const ParticleSystem* system = GetComponent<ParticleSystem>();
    if (!system || system->particles().empty()) return;
    const float ppu = camera.pixelsPerUnit();
    // One raster for the whole system, sized for its largest particle.
    float largest = 0;
    for (const Particle& p : system->particles()) largest = std::max(largest, std::fabs(p.size));
    // At 100 pixels per unit, a largest size of 0.5 asks for 50 pixels and 0.1 for the minimum of
    // 16.
    const int pixelSize = std::max(16, int(std::ceil(largest * ppu)));
    const TexturePtr tex =
        sprite.empty() ? renderer.textures().SoftDisc() : renderer.textures().Get(sprite.texture, pixelSize);
    if (!tex) return;
    const Vec2 target = renderer.targetSize();
    for (const Particle& p : system->particles()) {
        const float px = std::fabs(p.size) * ppu;
        if (px < 0.1f) continue;
        const Color c = p.color * tint;
        if (c.a <= 0.f) continue;
        const Vec3 world = system->WorldPosition(p);
        const Vec2 at = camera.WorldToRenderPoint({world.x, world.y});
        // The margin is the full side, not half, because a turned square reaches about 0.71 of its
        // side from the centre.
        if (at.x + px < 0 || at.y + px < 0 || at.x - px > target.x || at.y - px > target.y) continue;
        renderer.DrawTexture(*tex, nullptr, Rect{at.x - px * 0.5f, at.y - px * 0.5f, px, px}, c, p.rotation);
        ++m_drawn;
    }
}

void ParticleRenderer::OnEnable() { RegisterDrawable(); }
void ParticleRenderer::OnDisable() { UnregisterDrawable(); }

}  // namespace engine
