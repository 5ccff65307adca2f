// The main scene's interface manager: leaving the root panel asks for the
// leave-game confirmation instead of quitting at once.
#pragma once

#include "ui/AUIManager.h"

namespace Game::Scene::MainScene {
class MainSceneManager;
}

namespace Game::UI {

class MainSceneUIManager : public AUIManager {
public:
    // The scene manager as the main scene's one (none if another kind).
    Scene::MainScene::MainSceneManager* mainSceneManager() const;
    void OnLeaveRootPanel() override;
};

}  // namespace Game::UI
