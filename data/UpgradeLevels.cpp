// The in-memory table of upgrade levels: stations it does not hold read as
// fresh (levels 0, one lane of level 0).
#include "data/UpgradeLevels.h"

#include <stdexcept>
#include <string>

namespace Game {

// station() grows the table up to the index asked for, while the getters answer for a missing
// station without adding it. On an empty table, station(3) creates stations 0 to 3; a negative
// index throws. Growing may move the stations, so a reference from an earlier call must not be
// used after a later one.
UpgradeLevelTable::Station& UpgradeLevelTable::station(int32_t farmIndex) {
    if (farmIndex < 0) throw std::out_of_range("station index " + std::to_string(farmIndex));
    if (static_cast<size_t>(farmIndex) >= stations.size()) stations.resize(static_cast<size_t>(farmIndex) + 1);
    return stations[static_cast<size_t>(farmIndex)];
}

int32_t UpgradeLevelTable::GetUpgradeLevel(int32_t farmIndex, UpgradeType type) const {
    const auto t = static_cast<size_t>(type);
    if (farmIndex < 0 || static_cast<size_t>(farmIndex) >= stations.size()) return 0;
    const auto& upgrades = stations[static_cast<size_t>(farmIndex)].upgrades;
    return t < upgrades.size() ? upgrades[t] : 0;
}

int32_t UpgradeLevelTable::GetLaneLevel(int32_t farmIndex, int32_t index) const {
    if (farmIndex < 0 || static_cast<size_t>(farmIndex) >= stations.size()) return 0;
    const auto& lanes = stations[static_cast<size_t>(farmIndex)].lanes;
    return index >= 0 && static_cast<size_t>(index) < lanes.size() ? lanes[static_cast<size_t>(index)] : 0;
}

// The count is the size of lanes, so a station whose lanes were emptied gives 0, unlike a missing
// one.
int32_t UpgradeLevelTable::GetLaneCount(int32_t farmIndex) const {
    if (farmIndex < 0 || static_cast<size_t>(farmIndex) >= stations.size()) return 1;
    return static_cast<int32_t>(stations[static_cast<size_t>(farmIndex)].lanes.size());
}

}  // namespace Game
