// `ASceneManager`: base of a scene's manager. It ties the scene to its
// interface manager; a scene built without the application (a run that
// begins in the main scene) goes back through the start-up scene instead.
#pragma once

#include <cstdint>

#include "data/Services.h"
#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Object.h"

namespace Game::UI {
class AUIManager;
}

namespace Game::Scene {

class ASceneManager : public engine::Component {
public:
    // `services.app` is empty when the scene was built without the
    // application; the scene then sends the run to the start-up scene.
    explicit ASceneManager(Services services) : m_services(services) {}

    // Build indices of the game's two scenes.
    enum class Scene : int32_t { InitScene = 0, MainScene = 1 };

    // Raised when a scene is ready to be seen; the application manager hides
    // the loading screen on it.
    static inline engine::Event<> onSceneReady;

    engine::Ref<Game::UI::AUIManager> m_UIManager;  // set with the scene

    virtual Game::UI::AUIManager* UI() const { return m_UIManager.get(); }
    // Creation step shared by every scene manager.
    void Awake() override;
    void Start() override {}
    virtual void OnQuit() {}

    void SetSceneReady();
    bool IsSomePopupOpened() const;

    // The registered name of a scene of the enumeration ("InitScene", "MainScene").
    static const char* SceneName(Scene scene);

protected:
    Services m_services;
    // True when the creation step sent the run back to the start-up scene.
    bool m_redirectedToInit = false;
};

}  // namespace Game::Scene
