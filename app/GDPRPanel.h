// `GDPRPanel`: the game's own consent panel in the start-up scene; its accept
// button tells the start-up scene manager that consent was given.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Object.h"

namespace Game::UI {
class PushButton;
}
namespace Game::Scene {
class InitSceneManager;
}

namespace Game {

class GDPRPanel : public engine::Component {
public:
    engine::Ref<Scene::InitSceneManager> m_initSceneManager;
    engine::Ref<UI::PushButton> m_acceptButton;

    void Start() override;
    void OnDestroy() override;
    void OnAcceptButtonPressed();

private:
    engine::Subscription m_clickSubscription;
};

}  // namespace Game
