// A picture in an interface rectangle: stretched, nine-sliced (rounded panels
// that keep their corners at any size), or partly filled (horizontal and
// vertical bars, radial 360 timers). Without a sprite it fills its rectangle
// with its colour.
#pragma once

#include "engine/gfx/render/Renderer.h"
#include "engine/gfx/render/SpriteRenderer.h"
#include "engine/gfx/ui/Graphic.h"
#include "engine/gfx/ui/LayoutElement.h"

namespace engine::ui {

class Image : public Graphic, public ILayoutElement {
public:
    enum class Type { Simple, Sliced, Filled };
    // Left, bottom, right, top in the sprite's natural pixels.
    struct Border {
        float left = 0, bottom = 0, right = 0, top = 0;
        bool empty() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
    };

    Sprite sprite;
    Type type = Type::Simple;
    Border border;                        // nine-slice borders
    float pixelsPerUnitMultiplier = 1.f;  // >1 makes slice corners smaller
    bool fillCenter = true;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;  // OriginHorizontal / OriginVertical / Origin360 value
    float fillAmount = 1.f;
    bool fillClockwise = true;
    bool preserveAspect = false;

    Image() = default;
    explicit Image(Sprite s) : sprite(std::move(s)) {}

    void SetFillAmount(float a) { fillAmount = Clamp01(a); }

    // Natural size of the sprite in canvas units (pixels × 100 / pixelsPerUnit).
    Vec2 NativeSize() const;
    void SetNativeSize();

    float preferredWidth() const override;
    float preferredHeight() const override;

    void DrawUi(const UiDrawContext& ctx) override;
};

}  // namespace engine::ui
