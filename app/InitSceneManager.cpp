// The start-up sequence: player data, consent, loading behind the loading
// screen, then the main scene.
#include "app/InitSceneManager.h"

#include "app/ApplicationManager.h"
#include "app/GDPRPanel.h"
#include "app/LoadingScreen.h"
#include "data/GameDatas.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "sdk/SDKBundleManager.h"

namespace Game::Scene {

// Runs start-up as a chain of events. Awake subscribes to the load-complete event before Start
// asks for the player data, so the handler is in place when the load reports back. That handler
// either stops to wait for consent or goes straight to ContinueLoading; GDPRPopupAccepted picks
// the chain up again after a wait. The last step is a coroutine that awaits the application
// manager's loading and then opens the main scene.
void InitSceneManager::Awake() {
    ASceneManager::Awake();
    m_loadCompleteSubscription = GameDatas::onLoadComplete.Subscribe([this] { OnGameDatasLoaded(); });
}

void InitSceneManager::Start() {
    GameDatas* datas = ApplicationManager::datas();
    if (!datas) {
        engine::log::Error("InitScene : no application manager, the start-up cannot go on");
        return;
    }
    // Back in the start-up scene later in a run, the reload must not drop
    // changes still waiting for the debounced save.
    if (datas->dirty) datas->SaveDatas();
    engine::log::Info("InitScene : loading player data");
    datas->LoadDatas();
}

void InitSceneManager::OnDestroy() { m_loadCompleteSubscription.Reset(); }

void InitSceneManager::OnGameDatasLoaded() {
    engine::log::Info("InitScene : player data loaded");
    SDKBundle::SDKBundleManager* bundle = SDKBundle::SDKBundleManager::Instance();
    if (bundle) {
        // Registered before ShowGDPR, so the popup's answer can reach GDPRPopupAccepted on this
        // object.
        bundle->SetProtocol(this);
        if (bundle->shouldShowGDPR) {
            m_waitingForConsent = true;
            engine::log::Info("InitScene : waiting for consent");
            bundle->ShowGDPR();
            return;
        }
    } else {
        engine::log::Warning("InitScene : no SDK bundle, consent not asked");
    }
    ContinueLoading();
}

void InitSceneManager::GDPRPopupAccepted() {
    // The bundle's popup and the game's own panel may both report it.
    if (m_loadingStarted) return;
    m_waitingForConsent = false;
    engine::log::Info("InitScene : consent granted");
    if (GDPRPanel* panel = m_gdprPanel.get()) panel->gameObject()->SetActive(false);
    // Stored before ContinueLoading, so the loading sequence starts with the consent already in
    // the player data.
    if (GameDatas* datas = ApplicationManager::datas()) datas->haveGDPRConsent(true);
    ContinueLoading();
}

void InitSceneManager::GDPRPopupDeclined() {
    if (m_loadingStarted) return;
    m_waitingForConsent = false;
    // The game starts all the same; the bundle keeps the refusal and the
    // progress record's consent flag stays as it was.
    engine::log::Info("InitScene : consent declined, starting without tracking");
    if (GDPRPanel* panel = m_gdprPanel.get()) panel->gameObject()->SetActive(false);
    ContinueLoading();
}

void InitSceneManager::ContinueLoading() {
    // The flag is not cleared again here, so a repeated load-complete event cannot start a second
    // sequence.
    if (m_loadingStarted) return;
    m_loadingStarted = true;
    engine::log::Info("InitScene : loading screen up, loading sequence starts");
    Game::UI::LoadingScreen::Show("");
    StartCoroutine(LoadSceneAfterDelay(0.01f));
}

engine::Routine InitSceneManager::LoadSceneAfterDelay(float delay) {
    ApplicationManager* app = ApplicationManager::singleton();
    if (!app) co_return;
    // Despite the method's name, the delay comes after the whole loading sequence: with 0.01 the
    // scene change follows at least 0.01 s after it ends.
    co_await app->ContinueLoading();
    co_await engine::WaitSeconds{delay};
    m_sceneToLoadAfterInit = Scene::MainScene;
    // Looked up again because the manager may have gone during the two waits.
    if (ApplicationManager* manager = ApplicationManager::singleton()) {
        engine::log::Info("InitScene : loading the main scene");
        manager->LoadScene(m_sceneToLoadAfterInit);
    }
}

}  // namespace Game::Scene
