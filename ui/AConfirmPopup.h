// A yes/no popup: onConfirm stays registered, onDecline fires once; closing
// the popup any other way counts as declining.
#pragma once

#include <functional>

#include "ui/AClosablePopup.h"

namespace Game::UI {

class AConfirmPopup : public AClosablePopup {
public:
    engine::Ref<PushButton> m_acceptButton;
    engine::Ref<PushButton> m_declineButton;
    std::function<void()> onConfirm;
    std::function<void()> onDecline;

    void Start() override;
    void OnDestroy() override;
    void OnClose() override;
    virtual void OnAcceptButtonPressed();
    virtual void OnDeclineButtonPressed();

protected:
    engine::SubscriptionBag m_buttonSubscriptions;
};

}  // namespace Game::UI
