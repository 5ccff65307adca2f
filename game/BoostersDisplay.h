// `BoostersDisplay`: radial gauges of the remaining booster times. A gauge
// starts full after each grant (its full length is the time left then).
#pragma once

#include <vector>

#include "data/BoosterType.h"
#include "data/Services.h"
#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/gfx/ui/Image.h"

namespace Game {

class BoostersDisplay : public engine::Component {
public:
    explicit BoostersDisplay(Services services) : m_services(services) {}
    std::vector<engine::Ref<engine::ui::Image>> m_boosters;  // one gauge per displayed booster
    std::vector<Boosters::BoosterType> m_boostersType;       // same order
    std::vector<float> m_boostersDurations;                  // by BoosterType

    void UpdateMaxBoostersTime();
    void UpdateMaxBoosterTime(Boosters::BoosterType type);
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Services m_services;
    engine::Subscription m_subscription;
};

}  // namespace Game
