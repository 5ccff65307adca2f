// Spins the processing indicator in real time, so it keeps turning while a
// paused game waits for an ad.
#include "ui/ProcessingPopup.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Game::UI {

void ProcessingPopup::Update() {
    if (engine::GameObject* g = m_processIndicator.get())
        g->transform().localRotation -= m_spinSpeed * engine::Time::unscaledDeltaTime();
}

}  // namespace Game::UI
