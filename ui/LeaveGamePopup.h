// "Leave the game?" confirmation shown by the back action on the root panel.
#pragma once

#include "data/Services.h"
#include "ui/AConfirmPopup.h"

namespace Game::UI {

class LeaveGamePopup : public AConfirmPopup {
public:
    explicit LeaveGamePopup(Services services) : m_services(services) {}
    void OnAcceptButtonPressed() override;

protected:
    Services m_services;
};

}  // namespace Game::UI
