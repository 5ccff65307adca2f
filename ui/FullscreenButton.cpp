// The settings panel's FullscreenButton.
#include "ui/FullscreenButton.h"

#include "engine/gfx/Graphics.h"
#include "ui/Localization.h"

namespace Game::UI {

namespace {
// Toggles the window's fullscreen state on a tap and keeps the caption in line with it. The tap
// changes only the window; Update notices the difference from m_shown and rewrites the caption.
// Until graphics are initialized, the state reads as off and a tap does nothing.
bool WindowFullscreen() { return engine::Graphics::initialized() && engine::Graphics::Get().fullscreen(); }
}  // namespace

void FullscreenButton::Start() {
    if (PushButton* b = m_pushButton.get()) {
        m_click = b->onClick.Subscribe([] {
            if (engine::Graphics::initialized()) engine::Graphics::Get().SetFullscreen(!WindowFullscreen());
        });
    }
    ShowState(WindowFullscreen());
}

void FullscreenButton::Update() {
    const bool on = WindowFullscreen();
    if (m_shown != int(on)) ShowState(on);
}

void FullscreenButton::OnDestroy() { m_click.Reset(); }

void FullscreenButton::ShowState(bool on) {
    m_shown = int(on);
    if (PushButton* b = m_pushButton.get()) b->text(Tr(on ? "settings.fullscreenOn" : "settings.fullscreenOff"));
}

}  // namespace Game::UI
