// `PrivacyButton`: the settings panel's entry that asks for consent again.
#pragma once

#include "data/Services.h"
#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "sdk/SDKBundleProtocol.h"
#include "ui/PushButton.h"

namespace Game::UI {

// Opens the consent popup again, so the player can agree or refuse later;
// the answer holds from then on and at every later start.
class PrivacyButton : public engine::Component, public SDKBundle::SDKBundleProtocol {
public:
    explicit PrivacyButton(Services services) : m_services(services) {}
    engine::Ref<PushButton> m_pushButton;

    void OnPrivacyButtonClick();
    void GDPRPopupAccepted() override;
    void GDPRPopupDeclined() override;
    void Start() override;
    void OnDestroy() override;

private:
    Services m_services;
    engine::Subscription m_click;
};

}  // namespace Game::UI
