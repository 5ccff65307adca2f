// Draws the live particles of the ParticleSystem on the same object as tinted
// sprites in the world pass (a soft round dot unless a sprite is set), each
// at its size in world units, colour and rotation.
#pragma once

#include "engine/core/Component.h"
#include "engine/gfx/Drawable.h"
#include "engine/gfx/render/SpriteRenderer.h"

namespace engine {

class ParticleSystem;

class ParticleRenderer : public Component, public WorldDrawable {
public:
    Sprite sprite;  // empty: the built-in soft dot
    Color tint{1, 1, 1, 1};

    void Draw(Renderer& renderer, const Camera& camera) override;
    void OnEnable() override;
    void OnDisable() override;

    uint64_t particlesDrawn() const { return m_drawn; }  // last frame

private:
    uint64_t m_drawn = 0;
};

}  // namespace engine
