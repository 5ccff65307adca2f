// Accept/decline handling of confirm popups.
#include "ui/AConfirmPopup.h"

#include "ui/PushButton.h"

namespace Game::UI {

// Hooks the accept and decline buttons on top of the base class's close button, and routes closing
// through the decline path.
void AConfirmPopup::Start() {
    AClosablePopup::Start();
    if (PushButton* b = m_acceptButton.get())
        m_buttonSubscriptions += b->onClick.Subscribe([this] { OnAcceptButtonPressed(); });
    if (PushButton* b = m_declineButton.get())
        m_buttonSubscriptions += b->onClick.Subscribe([this] { OnDeclineButtonPressed(); });
}

void AConfirmPopup::OnDestroy() {
    m_buttonSubscriptions.Clear();
    AClosablePopup::OnDestroy();
}

void AConfirmPopup::OnClose() {
    OnDeclineButtonPressed();
    AClosablePopup::OnClose();
}

void AConfirmPopup::OnAcceptButtonPressed() {
    if (onConfirm) onConfirm();
}

void AConfirmPopup::OnDeclineButtonPressed() {
    // Emptied before the call, so a callback that closes the popup comes back through OnClose and
    // finds nothing left to run.
    std::function<void()> cb = std::move(onDecline);
    onDecline = nullptr;
    if (cb) cb();
}

}  // namespace Game::UI
