// `RatingButton`: the settings panel's button to the game's store page.
#pragma once

#include <string>

#include "engine/core/Events.h"
#include "ui/PushButton.h"

namespace Game::UI {

// Opens the game's page in the store ("storePageUrl" setting).
class RatingButton : public engine::Component {
public:
    engine::Ref<PushButton> m_button;
    std::string storePageUrl;
    void GoToStore();
    void Start() override;
    void OnDestroy() override;

private:
    engine::Subscription m_click;
};

}  // namespace Game::UI
