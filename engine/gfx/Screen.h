// Size and density of the screen the game draws on (window or headless
// surface), updated by the graphics system on creation and on every resize.
//
// Coordinate conventions used across the engine:
//  - Screen points (Input::mousePosition, Camera::WorldToScreenPoint /
//    ScreenToWorldPoint, interface raycasts): pixels, origin at the
//    bottom-left corner, y up.
//  - Render points (everything passed to Renderer): pixels, origin at the
//    top-left corner, y down. Screen::ToRenderPoint / ToScreenPoint convert.
#pragma once

#include "engine/core/Events.h"
#include "engine/core/Math.h"

namespace engine {

class Screen {
public:
    static int width();
    static int height();
    static float dpi();        // 96 when the display does not say
    static float aspect() { return height() > 0 ? float(width()) / float(height()) : 1.f; }

    static Vec2 ToRenderPoint(Vec2 screenPoint) { return {screenPoint.x, float(height()) - screenPoint.y}; }
    static Vec2 ToScreenPoint(Vec2 renderPoint) { return {renderPoint.x, float(height()) - renderPoint.y}; }

    // Called by the graphics system (window resize) and by tests.
    static void SetResolution(int width, int height);
    static void SetDpi(float dpi);

    // Raised after the size changed: (width, height).
    static inline Event<int, int> onResolutionChanged;
};

}  // namespace engine
