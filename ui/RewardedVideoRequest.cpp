// The shared rewarded-video request.
#include "ui/RewardedVideoRequest.h"

#include <memory>

#include "engine/core/Log.h"
#include "ui/MainSceneManager.h"

namespace Game::UI {

// Passes one video request to the scene and filters its events by the owner's life and by request
// id, so only the current request reaches the handler.
bool RewardedVideoRequest::Ask(const engine::Object& alive, Scene::MainScene::MainSceneManager* scene,
                               Handler handler) {
    if (m_pending || !scene) return false;
    const uint64_t id = ++m_id;
    // Up before asking: an agent that answers at once must find it so.
    m_pending = true;
    const std::weak_ptr<engine::LifeToken> life = alive.Life();
    RewardedVideoRequest* self = this;
    const bool sent =
        scene->ShowRewardedVideo([life, self, id, handler = std::move(handler)](AdsManagement::RewardedVideoEvent e) {
            const auto token = life.lock();
            // Checked before `self` is touched, since the request may have gone with its owner.
            if (!token || !token->alive) return;
            if (self->m_id != id) {
                engine::log::Warning(self->m_owner + ": ignoring a rewarded-video event of an earlier request");
                return;
            }
            handler(e);
        });
    // If the handler already began another request inside the call, the id differs and that
    // request's pending flag must stay.
    if (!sent && m_id == id) m_pending = false;
    return sent;
}

}  // namespace Game::UI
