// Main scene interface manager.
#include "ui/MainSceneUIManager.h"

#include "ui/LeaveGamePopup.h"
#include "ui/MainSceneManager.h"

namespace Game::UI {

// Gives null for a missing scene manager as well as for one of another kind, so callers test the
// result.
Scene::MainScene::MainSceneManager* MainSceneUIManager::mainSceneManager() const {
    return dynamic_cast<Scene::MainScene::MainSceneManager*>(sceneManager.get());
}

void MainSceneUIManager::OnLeaveRootPanel() { OpenPopup<LeaveGamePopup>(); }

}  // namespace Game::UI
