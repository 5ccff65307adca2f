// `SoundButton`: the settings panel's sound on/off button.
#pragma once

#include "data/Services.h"
#include "engine/core/Events.h"
#include "ui/UISettingsButton.h"

namespace Game::UI {

// Sound on/off through a settings button.
class SoundButton : public engine::Component {
public:
    explicit SoundButton(Services services) : m_services(services) {}
    engine::Ref<UISettingsButton> m_settingsButton;
    void Start() override;
    void OnDestroy() override;

private:
    Services m_services;
    engine::Subscription m_click;
};

}  // namespace Game::UI
