// Building blocks of the simulated ad screens and banner strips: a canvas
// above everything else, labels, buttons and pictures in the ads' own style.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/gfx/ui/Button.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/Text.h"

namespace AdsManagement::widgets {

// Full-screen ads draw above every game canvas and popup.
constexpr int kFullScreenSortingOrder = 30000;
constexpr int kBannerSortingOrder = 29000;

// A screen canvas scaled from a 1080 x 1920 portrait layout.
engine::GameObject* FullScreenCanvas(const std::string& name, int sortingOrder);
// A screen canvas in density-independent points (160 per inch), as banner
// sizes are given.
engine::GameObject* PointCanvas(const std::string& name, int sortingOrder);

engine::ui::Image* Picture(engine::GameObject* parent, const std::string& name, const std::string& file,
                           engine::Color color, bool sliced = false);
engine::ui::Text* Label(engine::GameObject* parent, const std::string& name, const std::string& text, float size,
                        engine::Color color, bool bold = false);
engine::ui::Button* IconButton(engine::GameObject* parent, const std::string& name, const std::string& icon,
                               engine::Color color);
engine::ui::Button* PillButton(engine::GameObject* parent, const std::string& name, const std::string& caption,
                               engine::Color color);

// Anchors and pivot at one point of the parent, at an offset, with a size.
void PlaceAt(engine::GameObject* go, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size);

}  // namespace AdsManagement::widgets
