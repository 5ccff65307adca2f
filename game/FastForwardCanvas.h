// `FastForwardCanvas`: the overlay shown while the golden-vehicle booster runs.
// It shows or hides its own object.
#pragma once

#include "app/BoosterType.h"
#include "engine/core/Component.h"
#include "engine/core/Events.h"

namespace Game {

class FastForwardCanvas : public engine::Component {
public:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnBooster(Boosters::BoosterType type);

private:
    engine::SubscriptionBag m_subscriptions;
};

}  // namespace Game
