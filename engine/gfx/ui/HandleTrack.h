// What the widgets that slide a handle along a track (scroll bars, sliders)
// have in common: which axis a direction runs along, and grabbing the handle.
#pragma once

#include <optional>

#include "engine/core/Math.h"
#include "engine/gfx/ui/RectTransform.h"

namespace engine::ui::track {

inline float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
inline float At(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// For any direction enum with LeftToRight, RightToLeft, BottomToTop and
// TopToBottom: 0 for the horizontal ones, 1 for the vertical ones.
template <class Direction>
int AxisOf(Direction d) {
    return (d == Direction::LeftToRight || d == Direction::RightToLeft) ? 0 : 1;
}
// Whether the value grows against the axis (right to left, top to bottom).
template <class Direction>
bool Reversed(Direction d) {
    return d == Direction::RightToLeft || d == Direction::TopToBottom;
}

// A press on the handle keeps it under the finger instead of jumping: the
// press's offset from the handle's centre, to subtract while dragging. Empty
// when the press misses the handle, so the caller jumps to the press instead.
inline std::optional<Vec2> GrabOffset(RectTransform* handle, Vec2 screenPoint) {
    if (!handle || !RectTransformUtility::RectangleContainsScreenPoint(handle, screenPoint)) return std::nullopt;
    Vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(handle, screenPoint, local)) return Vec2{0, 0};
    return local - handle->rect().center();
}

}  // namespace engine::ui::track
