// The main panel's rewarded offers on screen: the booster buttons with their
// timers, the limited booster offers and the strip offer.
#pragma once

#include <cstdint>

#include "data/Services.h"
#include "engine/core/GameObject.h"

namespace Game::Scene::MainScene::UI {
class MainPanel;
}

namespace scenes {

// Adds the booster buttons, limited offers and strip to the panel's object
// and hands the panel the scene's mission events of its offers.
void BuildRewardedOffers(Game::Scene::MainScene::UI::MainPanel* panel, const Game::Services& services);

// Booster art by BoosterType.
const char* BoosterIcon(int32_t boosterType);

}  // namespace scenes
