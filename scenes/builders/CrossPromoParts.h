// Pieces the cross-promotion kit's screens share: their canvases above the
// game's, round icon buttons and the video surface of a creative.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {
class VideoPlayer;
}
namespace engine::ui {
class Button;
}

namespace scenes::cpparts {

// Above the game's canvases, below the consent popup.
inline constexpr int kInterSortingOrder = 20000;
inline constexpr int kTileSortingOrder = 19000;

// A screen-space canvas scaled from the 1080 x 1920 reference screen.
engine::GameObject* ScreenCanvas(const std::string& name, int order);
// A square button showing `icon`, `size` units wide.
engine::ui::Button* RoundButton(engine::GameObject* parent, const std::string& name, const char* icon,
                                engine::Vec2 anchor, engine::Vec2 position, float size);
// A looping video drawn on a raw image on `go`, timed by the game's clock.
engine::VideoPlayer* VideoSurface(engine::GameObject* go);

}  // namespace scenes::cpparts
