// The five kinds of station upgrade. The value indexes a station's upgrade
// levels in the player data and the price tables of the configuration.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Game {

enum class UpgradeType : int32_t {
    UnlockedVehicle = 0,  // level L gives L + 1 vehicle kinds
    SpawnRate = 1,
    TollTier = 2,       // booth payment speed, and the level of every lane
    UnlockedLanes = 3,  // one more lane per level
    CashRate = 4,       // every vehicle pays 1.3 times more per level
};

inline constexpr int32_t kUpgradeTypeCount = 5;

inline constexpr std::array<UpgradeType, kUpgradeTypeCount> kAllUpgradeTypes = {
    UpgradeType::UnlockedVehicle, UpgradeType::SpawnRate, UpgradeType::TollTier,
    UpgradeType::UnlockedLanes,   UpgradeType::CashRate,
};

// Highest level of each kind the game can use: the vehicle kinds drawn (8),
// the lanes a station has room for (10), and the upgrade buttons' last step
// for the others. A save holding more is brought down to these at load.
inline constexpr std::array<int32_t, kUpgradeTypeCount> kMaxUpgradeLevels = {7, 100, 100, 9, 100};

constexpr int32_t MaxUpgradeLevel(UpgradeType type) {
    const auto t = static_cast<int32_t>(type);
    return t >= 0 && t < kUpgradeTypeCount ? kMaxUpgradeLevels[static_cast<size_t>(t)] : 0;
}

constexpr std::string_view UpgradeTypeName(UpgradeType type) {
    switch (type) {
        case UpgradeType::UnlockedVehicle: return "UnlockedVehicle";
        case UpgradeType::SpawnRate: return "SpawnRate";
        case UpgradeType::TollTier: return "TollTier";
        case UpgradeType::UnlockedLanes: return "UnlockedLanes";
        case UpgradeType::CashRate: return "CashRate";
    }
    return "";
}

constexpr std::optional<UpgradeType> UpgradeTypeFromName(std::string_view name) {
    for (UpgradeType t : kAllUpgradeTypes) {
        if (UpgradeTypeName(t) == name) return t;
    }
    return std::nullopt;
}

}  // namespace Game
