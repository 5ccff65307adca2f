// `FastForwardCanvas`: the overlay shown while the golden-vehicle booster runs.
// It shows or hides its own object.
#pragma once

#include "data/BoosterType.h"
#include "data/Services.h"
#include "engine/core/Component.h"
#include "engine/core/Events.h"

namespace Game {

class FastForwardCanvas : public engine::Component {
public:
    explicit FastForwardCanvas(Services services) : m_services(services) {}
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnBooster(Boosters::BoosterType type);

private:
    Services m_services;
    engine::SubscriptionBag m_subscriptions;
};

}  // namespace Game
