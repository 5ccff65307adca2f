// The missions interface of the main scene: the missions popup, the pack
// panel, the notice of a completed mission and the mission button's badge,
// and the game events the interface raises for the missions.
#pragma once

#include "data/Services.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"

namespace Game::UI {
class MainSceneUIManager;
class UIMissionsPopup;
}  // namespace Game::UI
namespace Game::Scene::MainScene::UI {
class MainPanel;
}

namespace scenes {

// One mission's widget; `compact` for the pack panel and the notice.
engine::Template MissionWidgetTemplate(const Game::Services& services, bool compact);

// The popup, to register with the interface manager (built inactive).
Game::UI::UIMissionsPopup* BuildMissionsPopup(engine::GameObject* canvas, const Game::Services& services);

// After the interface manager is initialised: the badge on the panel's
// mission button, the pack panel and the notice over the panel, and the
// mission events of the panel, the collect popups and the interface manager.
void BuildMissionsHud(engine::GameObject* canvas, Game::Scene::MainScene::UI::MainPanel* panel,
                      Game::UI::MainSceneUIManager* uiManager, const Game::Services& services);

}  // namespace scenes
