// Clipping of a subtree to an element's rectangle (scroll views, windows).
// Mask uses the element's own graphic as the visible frame (optionally
// hidden); RectMask2D clips without a graphic. Clipping is axis-aligned on
// screen; elements outside the clip are neither drawn nor hit.
#pragma once

#include "engine/core/Component.h"

namespace engine::ui {

class Mask : public Component {
public:
    bool showMaskGraphic = true;
};

class RectMask2D : public Component {};

}  // namespace engine::ui
