// The cross-promotion kit's screens and the places a player meets the kit:
// - the kit's interstitial screen, registered as its resource
//   "Prefabs/InterCanvas" (full-screen video, mute and delayed close buttons);
// - the square and native creative tiles (`CPCreativeHost`), shown as a small
//   popup when the kit hands over a record;
// - the "More games" entry (`BuildMoreGamesButton` + `MoreGamesEntry`), which
//   asks for the square creative, or the native one when no square is ready;
// - one interstitial creative per run after a level-up
//   (`CPLevelUpInterstitial`).
// Everything stays hidden and silent unless the kit is on and ready.
#pragma once

#include "engine/core/GameObject.h"

namespace Game::UI {
class PushButton;
}

namespace scenes {

struct MainSceneContext;

// Registers the kit's screen templates for the current game run (the
// start-up scene does, where it builds the kit).
void RegisterCrossPromoResources();

// Main scene layer: with the kit on, adds the "More games" entry to the main
// panel, the creative tiles' host and the level-up interstitial.
void BuildCrossPromoUI(MainSceneContext& context);

// The "More games" button under `parent` with its handler; hidden until the
// kit is ready. Returns the button.
Game::UI::PushButton* BuildMoreGamesButton(engine::GameObject* parent);

}  // namespace scenes
