// Draws one sprite in the world at its transform (position, z rotation,
// scale), tinted, flipped and sorted by layer and order. The sprite's world
// size is its picture's natural pixel size divided by pixelsPerUnit unless a
// size is set.
#pragma once

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/gfx/Drawable.h"

namespace engine {

struct Sprite {
    std::string texture;  // content-relative file, e.g. "art/car.svg"
    float pixelsPerUnit = 100.f;
    Vec2 pivot{0.5f, 0.5f};  // fraction of the picture, (0,0) bottom-left

    Sprite() = default;
    Sprite(std::string file, float ppu = 100.f, Vec2 pivotFraction = {0.5f, 0.5f})
        : texture(std::move(file)), pixelsPerUnit(ppu), pivot(pivotFraction) {}
    bool empty() const { return texture.empty(); }
    bool operator==(const Sprite&) const = default;
};

class SpriteRenderer : public Component, public WorldDrawable {
public:
    Sprite sprite;
    Color color{1, 1, 1, 1};
    bool flipX = false;
    bool flipY = false;
    std::optional<Vec2> size;  // world units before the transform's scale

    SpriteRenderer() = default;
    explicit SpriteRenderer(Sprite s) : sprite(std::move(s)) {}

    // Size in world units before scale (natural size or `size`).
    Vec2 localSize() const;

    void Draw(Renderer& renderer, const Camera& camera) override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
