// One rewarded-video request of an interface element (a collect popup, the
// offline earnings, the missions popup): one video at a time, the guard up
// before the ad layer is asked (an agent may answer inside the call), and
// the events of an earlier request or of a closed owner ignored, so one
// video pays at most once. The owner grants the reward and says when the
// video is over.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ads/AdEvents.h"
#include "engine/core/Object.h"

namespace Game::Scene::MainScene {
class MainSceneManager;
}

namespace Game::UI {

class RewardedVideoRequest {
public:
    using Handler = std::function<void(AdsManagement::RewardedVideoEvent)>;

    // `owner` names the element in the log.
    explicit RewardedVideoRequest(std::string owner) : m_owner(std::move(owner)) {}

    // Asks for a video unless one is out; `handler` gets its events while
    // `alive` lives and no later request or Forget came. False when refused
    // (one is out, or the scene shows none).
    bool Ask(const engine::Object& alive, Scene::MainScene::MainSceneManager* scene, Handler handler);
    bool pending() const { return m_pending; }
    // The video is over, paid or not: another may be asked for.
    void Settle() { m_pending = false; }
    // The owner starts over (a popup opened again): late events of the
    // request out are ignored.
    void Forget() {
        ++m_id;
        m_pending = false;
    }

private:
    std::string m_owner;
    uint64_t m_id = 0;
    bool m_pending = false;
};

}  // namespace Game::UI
