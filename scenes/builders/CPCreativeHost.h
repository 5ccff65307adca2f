// `CPCreativeHost`: the small popup that shows the square or native creative
// the cross-promotion kit hands over, closed by its button or the back key.
#pragma once

#include <memory>

#include "crosspromo/CPModel.h"
#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/GameObject.h"

namespace scenes {

// Puts the square and native records the kit hands over on screen.
class CPCreativeHost : public engine::Component {
public:
    void Start() override;
    // The back key closes the tile on show (its close button always is).
    void Update() override;
    engine::GameObject* ShowSquare(const std::shared_ptr<SDKBundle::CPDisplaySquare>& info);
    engine::GameObject* ShowNative(const std::shared_ptr<SDKBundle::CPDisplayNative>& info);

private:
    void CloseTile();
    engine::SubscriptionBag m_subs;
    engine::Ref<engine::GameObject> m_tile;
};

}  // namespace scenes
