// "Leave the game?" confirmation shown by the back action on the root panel.
#pragma once

#include "ui/AConfirmPopup.h"

namespace Game::UI {

class LeaveGamePopup : public AConfirmPopup {
public:
    void OnAcceptButtonPressed() override;
};

}  // namespace Game::UI
