// VIP reward collect.
#include "ui/VipPopup.h"

#include "core/MathHelper.h"
#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "data/Services.h"
#include "game/FXManager.h"
#include "game/VibrationManager.h"
#include "ui/AUIManager.h"
#include "ui/MoneyText.h"

namespace Game::UI {

void VipPopup::Start() {
    AClosablePopup::Start();
    if (auto* b = m_collectCoinsButton.get()) m_button = b->onClick.Subscribe([this] { OnCollectCoins(); });
}

void VipPopup::OnDestroy() {
    // The click handler captures this, so the subscription is dropped before the base class tears
    // down.
    m_button.Reset();
    AClosablePopup::OnDestroy();
}

// Arms the popup for one payout: stores and shows the amount, enables the button and clears the
// flag that OnCollectCoins sets. Each call therefore allows one more collection.
void VipPopup::SetValue(const core::BigInteger& value) {
    m_coinGain = value;
    if (m_coinGainText) m_coinGainText->SetText(MoneyText(value, 3, 3, "$ "));
    if (auto* b = m_collectCoinsButton.get()) b->isInteractable(true);
    m_hasCollectCoins = false;
}

void VipPopup::OnCollectCoins() {
    // A repeated click stops here until SetValue runs again; the flag is set before the coins are
    // added.
    if (m_hasCollectCoins) return;
    if (FXManager* fx = FXManager::Instance()) fx->PlayMoney(false);
    m_hasCollectCoins = true;
    if (auto* b = m_collectCoinsButton.get()) b->isInteractable(false);
    VibrationManager::Vibrate(m_services.datas(), VibrationManager::Force::Medium);
    m_services.App().AddCoins(m_coinGain);
    if (AUIManager* m = UIManager.get()) m->CloseActivePopup(true);
}

}  // namespace Game::UI
