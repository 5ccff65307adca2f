// Tap area of a toll.
#include "game/NextStepButton.h"

#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "data/Services.h"
#include "game/Toll.h"
#include "game/VibrationManager.h"

namespace Game {

// Forwards a tap to the toll as a player payment step; with the map or a popup open, or no toll
// assigned, nothing happens, not even the vibration.
void NextStepButton::OnPointerClick(engine::ui::PointerEventData& /*eventData*/) {
    if (m_services.App().isMapPanelOpen() || m_services.Popups().IsSomePopupOpened()) return;
    Toll* toll = m_toll.get();
    if (!toll) return;
    toll->AutoPayment(true);
    VibrationManager::Vibrate(m_services.datas(), VibrationManager::Force::Light);
}

}  // namespace Game
