// `VibrateButton`: the settings panel's vibration on/off toggle.
#pragma once

#include "data/Services.h"
#include "engine/core/Events.h"
#include "engine/gfx/render/SpriteRenderer.h"
#include "engine/gfx/ui/Image.h"
#include "ui/PushButton.h"

namespace Game::UI {

// Vibration on/off: flips the setting and gives a feedback pulse when it
// turns on.
class VibrateButton : public engine::Component {
public:
    explicit VibrateButton(Services services) : m_services(services) {}
    engine::Sprite m_vibration, m_noVibration;
    engine::Ref<engine::ui::Image> m_image;
    engine::Ref<PushButton> m_pushButton;

    void OnVibrateButtonClick();
    void ShowState();
    void Start() override;
    void OnDestroy() override;

private:
    Services m_services;
    engine::Subscription m_click;
};

}  // namespace Game::UI
