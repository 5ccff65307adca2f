// The VIP vehicle's reward: one collect button that pays its amount once.
#pragma once

#include "core/BigInteger.h"
#include "data/Services.h"
#include "engine/gfx/ui/Text.h"
#include "ui/AClosablePopup.h"
#include "ui/PushButton.h"

namespace Game::UI {

class VipPopup : public AClosablePopup {
public:
    explicit VipPopup(Services services) : m_services(services) {}
    engine::Ref<engine::ui::Text> m_coinGainText;
    engine::Ref<PushButton> m_collectCoinsButton;
    // Keeps its amount after collection, so m_hasCollectCoins, not a zero here, tells whether it
    // was paid.
    core::BigInteger m_coinGain;
    bool m_hasCollectCoins = false;

    // Always reports not closable; OnCollectCoins itself asks the UI manager to close the active
    // popup once the coins are added.
    bool IsClosable() override { return false; }
    void Start() override;
    void OnDestroy() override;
    void SetValue(const core::BigInteger& value);
    void OnCollectCoins();

private:
    Services m_services;
    engine::Subscription m_button;
};

}  // namespace Game::UI
