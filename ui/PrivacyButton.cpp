// The settings panel's PrivacyButton.
#include "ui/PrivacyButton.h"

#include "data/GameDatas.h"
#include "engine/core/Log.h"
#include "sdk/SDKBundleManager.h"

namespace Game::UI {

void PrivacyButton::Start() {
    if (PushButton* b = m_pushButton.get()) m_click = b->onClick.Subscribe([this] { OnPrivacyButtonClick(); });
}

void PrivacyButton::OnDestroy() { m_click.Reset(); }

void PrivacyButton::OnPrivacyButtonClick() {
    SDKBundle::SDKBundleManager* bundle = SDKBundle::SDKBundleManager::Instance();
    if (!bundle) {
        engine::log::Warning("Settings : no SDK bundle, the privacy choice cannot be changed");
        return;
    }
    // The bundle tells this button the answer; it stores the refusal or
    // agreement itself and restarts or stops the services.
    bundle->SetProtocol(this);
    bundle->ShowGDPR();
}

void PrivacyButton::GDPRPopupAccepted() {
    m_services.datas().haveGDPRConsent(true);
    m_services.App().SaveGameDatas();
}

void PrivacyButton::GDPRPopupDeclined() {
    m_services.datas().haveGDPRConsent(false);
    m_services.App().SaveGameDatas();
}

}  // namespace Game::UI
