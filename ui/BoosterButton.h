// A button that asks for a booster by rewarded video: one per booster on the
// main panel, and one inside each limited-offer display (which hides itself
// when the offer is taken). Usable only while a video can be watched.
#pragma once

#include "core/BigInteger.h"
#include "data/BoosterType.h"
#include "data/Services.h"
#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/GameObject.h"
#include "ui/PushButton.h"

namespace Game::UI {

class BoosterButton : public engine::Component {
public:
    explicit BoosterButton(Services services) : m_services(services) {}
    static inline engine::Event<Boosters::BoosterType, bool> onClick;

    engine::Ref<PushButton> button;
    Boosters::BoosterType upgradeType = Boosters::BoosterType::AlienInvasion;  // the booster it asks for
    bool m_limitedBonus = false;
    // The object a limited button hides when the offer is taken (its display);
    // its own object when not set.
    engine::Ref<engine::GameObject> m_hideOnClick;
    core::BigInteger m_cost;  // not used
    int32_t m_level = 0;      // not used

    void OnButtonClick();
    void Start() override;
    void OnDestroy() override;

private:
    Services m_services;
    engine::SubscriptionBag m_subscriptions;
};

}  // namespace Game::UI
