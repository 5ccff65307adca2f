// `UISettingsButton`: an icon-and-caption button of the settings panel that
// shows one of two states.
#pragma once

#include <string>

#include "engine/gfx/render/SpriteRenderer.h"
#include "ui/PushButton.h"

namespace Game::UI {

// An icon-and-caption button that shows one of two states.
class UISettingsButton : public engine::Component {
public:
    engine::Sprite m_enabledImage, m_disableImage;
    std::string m_enableTooltip, m_disableTooltip;  // localization terms
    engine::Ref<PushButton> m_button;

    void SetState(bool enabled);
    void Awake() override;
};

}  // namespace Game::UI
