// Leaving the game on confirmation.
#include "ui/LeaveGamePopup.h"

#include "ui/AppLink.h"

namespace Game::UI {

void LeaveGamePopup::OnAcceptButtonPressed() {
    Close();
    AppLink::Quit();
}

}  // namespace Game::UI
