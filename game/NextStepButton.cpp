// Tap area of a toll.
#include "game/NextStepButton.h"

#include "game/GameLinks.h"
#include "game/Toll.h"
#include "game/VibrationManager.h"

namespace Game {

void NextStepButton::OnPointerClick(engine::ui::PointerEventData& /*eventData*/) {
    if (GameLinks::isMapPanelOpen() || GameLinks::isPopupOpen()) return;
    Toll* toll = m_toll.get();
    if (!toll) return;
    toll->AutoPayment(true);
    VibrationManager::Vibrate(VibrationManager::Force::Light);
}

}  // namespace Game
