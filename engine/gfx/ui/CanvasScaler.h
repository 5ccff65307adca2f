// Decides the scale of a screen canvas from the game area's size (see
// Screen), so one layout made for a 1080x1920 portrait phone also fits
// tablets and desktop windows.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1080, 1920};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.f;  // 0: follow the width, 1: the height (log blend between)
    float scaleFactor = 1.f;         // ConstantPixelSize

    // Scale for a screen of the given pixel size.
    float ComputeScale(Vec2 screenSize) const;
};

}  // namespace engine::ui
