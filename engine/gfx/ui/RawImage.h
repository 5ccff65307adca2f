// An interface picture drawn straight from a texture the code made itself
// (a video's frames, a picture decoded at run time) instead of a content
// file. Without a texture it fills its rectangle with its colour, like an
// image without a sprite.
#pragma once

#include "engine/core/Math.h"
#include "engine/gfx/render/Texture.h"
#include "engine/gfx/ui/Graphic.h"

namespace engine::ui {

class RawImage : public Graphic {
public:
    TexturePtr texture;
    // Part of the texture shown, in 0..1 units (x, y from the top-left).
    Rect uvRect{0, 0, 1, 1};
    bool preserveAspect = false;  // letterbox inside the rectangle

    RawImage() = default;
    explicit RawImage(TexturePtr t) : texture(std::move(t)) {}

    void DrawUi(const UiDrawContext& ctx) override;
};

}  // namespace engine::ui
