// What the simulation asks of the main panel, and the panel's class-wide
// events the simulation listens to. The main panel of the interface derives
// from this, so `MainPanel::OnUpgrade` and `MainPanel::OnFarmSelected` are
// these very events.
#pragma once

#include "data/BoosterType.h"
#include "data/UpgradeType.h"
#include "engine/core/Events.h"

namespace Game {

class IMainPanel {
public:
    virtual ~IMainPanel() = default;

    // An upgrade was bought on the selected station.
    static inline engine::Event<UpgradeType> OnUpgrade;
    // The selected station changed (`selectedFarm` already holds the new one).
    static inline engine::Event<> OnFarmSelected;

    virtual void UpdatePendingCoinsDisplay() = 0;
    virtual void UpdateLevel() = 0;
    virtual void BoosterEnded(Boosters::BoosterType type) = 0;
    virtual void DisplayLimitedBooster() = 0;
};

// The current mission pack as the game manager drives it.
class IMissionPack {
public:
    virtual ~IMissionPack() = default;
    virtual void Load() = 0;
    virtual void Discard() = 0;
    // Claimable rewards after each completion, claim or pack change.
    virtual engine::Event<int32_t>& onClaimUpdate() = 0;
};

}  // namespace Game
