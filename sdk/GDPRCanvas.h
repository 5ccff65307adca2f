// The consent popup's template, "GDPR/GDPRCanvas": a screen canvas in front
// of everything with the frame, the two switches with their labels, the
// warning, the privacy link and the validate button.
#pragma once

#include <string_view>

#include "engine/core/Template.h"

namespace SDKBundle {

// Sorting order of the popup's canvas: above every game canvas.
inline constexpr int kGDPRSortingOrder = 30000;

engine::Template GDPRCanvasTemplate();
// The bundle's templates by resource name; empty when unknown.
engine::Template LoadSdkTemplate(std::string_view resource);

}  // namespace SDKBundle
