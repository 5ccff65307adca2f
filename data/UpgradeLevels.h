// Read access to the upgrade levels of the player's stations, and a table of
// levels held in memory. The economy reads levels through this interface so
// the player data, the designer tools and the tests can each supply them.
#pragma once

#include <cstdint>
#include <vector>

#include "data/UpgradeType.h"

namespace Game {

// Read access to the upgrade levels of the player's stations.
class IUpgradeLevels {
public:
    virtual ~IUpgradeLevels() = default;
    virtual int32_t UnlockedFarmCount() const = 0;
    virtual int32_t GetUpgradeLevel(int32_t farmIndex, UpgradeType type) const = 0;
    virtual int32_t GetLaneLevel(int32_t farmIndex, int32_t index) const = 0;
    virtual int32_t GetLaneCount(int32_t farmIndex) const = 0;
};

// Levels held in memory: used by tools, tests and benchmarks. Stations not in
// the table read as fresh (levels 0, one lane of level 0).
class UpgradeLevelTable : public IUpgradeLevels {
public:
    struct Station {
        std::vector<int32_t> upgrades = std::vector<int32_t>(kUpgradeTypeCount, 0);
        std::vector<int32_t> lanes = {0};  // one entry per open lane: its level
    };

    int32_t unlockedFarmCount = 1;
    std::vector<Station> stations;

    Station& station(int32_t farmIndex);  // grows the table as needed

    int32_t UnlockedFarmCount() const override { return unlockedFarmCount; }
    int32_t GetUpgradeLevel(int32_t farmIndex, UpgradeType type) const override;
    int32_t GetLaneLevel(int32_t farmIndex, int32_t index) const override;
    int32_t GetLaneCount(int32_t farmIndex) const override;
};

}  // namespace Game
