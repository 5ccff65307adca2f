// Building blocks of the simulated ad screens and banner strips: a canvas
// above everything else and the ads' own button style.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/gfx/ui/Kit.h"

namespace AdsManagement::widgets {

// Full-screen ads draw above every game canvas and popup.
constexpr int kFullScreenSortingOrder = 30000;
constexpr int kBannerSortingOrder = 29000;

// A screen canvas scaled from a 1080 x 1920 portrait layout.
engine::GameObject* FullScreenCanvas(const std::string& name, int sortingOrder);
// A screen canvas in density-independent points (160 per inch), as banner
// sizes are given.
engine::GameObject* PointCanvas(const std::string& name, int sortingOrder);

// The ads' pill button: white bold caption that shrinks to fit.
engine::ui::kit::ButtonStyle PillStyle(engine::Color tint);

}  // namespace AdsManagement::widgets
