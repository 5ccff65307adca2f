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
    TollTier = 2,         // booth payment speed, and the level of every lane
    UnlockedLanes = 3,    // one more lane per level
    CashRate = 4,         // every vehicle pays 1.3 times more per level
};

inline constexpr int32_t kUpgradeTypeCount = 5;

inline constexpr std::array<UpgradeType, kUpgradeTypeCount> kAllUpgradeTypes = {
    UpgradeType::UnlockedVehicle, UpgradeType::SpawnRate, UpgradeType::TollTier,
    UpgradeType::UnlockedLanes, UpgradeType::CashRate,
};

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
