// The jackpot spin popup on screen.
#pragma once

#include "data/Services.h"
#include "engine/core/GameObject.h"

namespace Game::UI {
class JackpotPopup;
}

namespace scenes {

// Built inactive; the interface manager opens it.
Game::UI::JackpotPopup* BuildJackpotPopup(engine::GameObject* canvas, const Game::Services& services);

}  // namespace scenes
