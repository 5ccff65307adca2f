// `InitSceneManager`: the start-up scene's manager. It has the player data
// loaded, waits for the player's consent where the SDK bundle asks for it,
// runs the application manager's loading sequence behind the loading screen
// and then loads the main scene.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "sdk/SDKBundleProtocol.h"
#include "ui/ASceneManager.h"

namespace Game {
class GDPRPanel;
}

namespace Game::Scene {

class InitSceneManager : public ASceneManager, public SDKBundle::SDKBundleProtocol {
public:
    using ASceneManager::ASceneManager;

    ASceneManager::Scene m_sceneToLoadAfterInit = ASceneManager::Scene::MainScene;
    engine::Ref<Game::GDPRPanel> m_gdprPanel;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnGameDatasLoaded();
    void GDPRPopupAccepted() override;
    void GDPRPopupDeclined() override;
    void ContinueLoading();
    engine::Routine LoadSceneAfterDelay(float delay);

    // For tests: where the sequence stands.
    bool waitingForConsent() const { return m_waitingForConsent; }
    bool loadingStarted() const { return m_loadingStarted; }

private:
    engine::Subscription m_loadCompleteSubscription;
    bool m_waitingForConsent = false;
    bool m_loadingStarted = false;
};

}  // namespace Game::Scene
