// Size and density of the screen the game draws on, updated by the graphics
// system on creation and on every resize.
//
// The frame is the whole output (the window's drawable pixels, or the
// headless surface). The game area is the part of it the game lays out and
// draws in: the whole frame, unless a design shape is set and the frame is
// wider than it; then the game area has the design's shape at the frame's
// full height, centred, and the graphics system draws a plain band on either
// side. width(), height() and every conversion below are the game area's, so
// cameras, canvases and the event system follow it without knowing the frame.
//
// Coordinate conventions used across the engine:
//  - Screen points (Input::mousePosition, Camera::WorldToScreenPoint /
//    ScreenToWorldPoint, interface raycasts): game-area pixels, origin at its
//    bottom-left corner, y up.
//  - Render points (everything passed to Renderer): game-area pixels, origin
//    at its top-left corner, y down. Screen::ToRenderPoint / ToScreenPoint
//    convert.
//  - Frame points (SDL pointer events, screenshots): frame pixels, origin at
//    the frame's top-left corner, y down. FrameToScreenPoint /
//    ScreenToFramePoint convert.
#pragma once

#include "engine/core/Events.h"
#include "engine/core/Math.h"

namespace engine {

class Screen {
public:
    // The game area.
    static int width();
    static int height();
    static float dpi();  // 96 when the display does not say
    static float aspect() { return height() > 0 ? float(width()) / float(height()) : 1.f; }

    static Vec2 ToRenderPoint(Vec2 screenPoint) { return {screenPoint.x, float(height()) - screenPoint.y}; }
    static Vec2 ToScreenPoint(Vec2 renderPoint) { return {renderPoint.x, float(height()) - renderPoint.y}; }

    // The whole output, and where the game area sits in it (whole pixels,
    // frame points).
    static int frameWidth();
    static int frameHeight();
    static Rect gameArea();
    static bool framed() { return width() != frameWidth() || height() != frameHeight(); }

    static Vec2 FrameToScreenPoint(Vec2 framePoint);
    static Vec2 ScreenToFramePoint(Vec2 screenPoint);
    // Whether a frame point falls on the game area's pixels.
    static bool InGameArea(Vec2 framePoint);
    // Whether a screen point lies on the game area (edges included).
    static bool ContainsScreenPoint(Vec2 screenPoint);

    // The shape the game is laid out for; a frame wider than it shows the
    // game at full height between two bands. 0 x 0 (the default) lets the
    // game area fill any frame.
    static void SetDesignSize(int width, int height);
    static Vec2 designSize();

    // Called by the graphics system (window resize) and by tests: the frame's
    // size.
    static void SetResolution(int width, int height);
    static void SetDpi(float dpi);

    // Raised after the frame or the game area changed: the game area's
    // (width, height).
    static inline Event<int, int> onResolutionChanged;
};

}  // namespace engine
