// A mission on one upgrade of one station: each occurrence of its event
// observes that upgrade's level.
#pragma once

#include <cstdint>

#include "data/UpgradeType.h"
#include "missions/Mission.h"

namespace Game::Missions {

class UpgradeMission : public Mission {
public:
    ~UpgradeMission() override = default;

    Events::GameEventListener m_gameEventListener;
    Game::UpgradeType m_upgradeType = Game::UpgradeType::UnlockedVehicle;
    int32_t m_farmIndex = 0;

    void Assign() override;
    void Discard() override;
    void OnEvent();
};

}  // namespace Game::Missions
