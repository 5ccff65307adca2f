// Canvas scale from the screen size.
#include "engine/gfx/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

float CanvasScaler::ComputeScale(Vec2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.f;
    float rw = screen.x / referenceResolution.x;
    float rh = screen.y / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand: return std::min(rw, rh);
        case ScreenMatchMode::Shrink: return std::max(rw, rh);
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            // Blending in log space keeps 0.5 neutral between a doubled width
            // and a doubled height.
            float m = Clamp01(matchWidthOrHeight);
            float l = std::log2(rw) * (1.f - m) + std::log2(rh) * m;
            return std::exp2(l);
        }
    }
}

}  // namespace engine::ui
