// The scene managers' shared creation step and scene-ready notification.
#include "ui/ASceneManager.h"

#include "engine/core/SceneManager.h"
#include "ui/AUIManager.h"

namespace Game::Scene {

// Registers the manager with the UI when the app service exists; otherwise it flags a redirect and
// loads InitScene. It also announces readiness and reports open popups.
void ASceneManager::Awake() {
    if (m_services.app) {
        if (Game::UI::AUIManager* ui = UI()) ui->SetSceneManager(this);
        return;
    }
    m_redirectedToInit = true;
    engine::SceneManager::LoadScene(static_cast<int>(Scene::InitScene));
}

void ASceneManager::SetSceneReady() {
    if (onSceneReady.Count() > 0) onSceneReady.Invoke();
}

bool ASceneManager::IsSomePopupOpened() const {
    Game::UI::AUIManager* ui = UI();
    // Without a UI manager, no popup counts as open.
    return ui && ui->GetActivePopup() != nullptr;
}

const char* ASceneManager::SceneName(Scene scene) {
    switch (scene) {
        case Scene::InitScene: return "InitScene";
        case Scene::MainScene: return "MainScene";
    }
    // Reached only by a value outside the cases above.
    return "";
}

}  // namespace Game::Scene
