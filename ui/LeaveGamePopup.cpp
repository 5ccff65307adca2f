// Leaving the game on confirmation.
#include "ui/LeaveGamePopup.h"

#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "data/Services.h"

namespace Game::UI {

void LeaveGamePopup::OnAcceptButtonPressed() {
    Close();
    m_services.App().Quit();
}

}  // namespace Game::UI
