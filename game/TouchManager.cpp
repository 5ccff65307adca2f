// Follows the first touch.
#include "game/TouchManager.h"

#include "engine/gfx/input/Input.h"

namespace Game {

void TouchManager::Update() {
    if (engine::Input::touchCount() > 0) lastTouchPosition = engine::Input::GetTouch(0).position;
}

}  // namespace Game
