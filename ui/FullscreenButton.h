// `FullscreenButton`: the settings panel's fullscreen switch for the game's window.
#pragma once

#include "engine/core/Events.h"
#include "ui/PushButton.h"

namespace Game::UI {

// Fullscreen on/off for the game's window (the F11 key does the same); the
// caption follows the window's state however it changed.
class FullscreenButton : public engine::Component {
public:
    engine::Ref<PushButton> m_pushButton;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowState(bool on);
    engine::Subscription m_click;
    int m_shown = -1;
};

}  // namespace Game::UI
