// The three boosters. The value indexes the booster timers of the player data
// and the configured booster durations, so the order is part of the save file.
#pragma once

#include <cstdint>

namespace Game::Boosters {

enum class BoosterType : int32_t {
    AlienInvasion = 0,
    GoldenVehicle = 1,
    Buldozer = 2,
};

inline constexpr int32_t kBoosterTypeCount = 3;

}  // namespace Game::Boosters
