// Saved state of one station: its open lanes (each with its level) and the
// upgrade level of every upgrade kind.
#pragma once

#include <cstdint>
#include <vector>

namespace Game {

struct Farm {
    static constexpr int32_t kUpgradeTypeCount = 5;

    std::vector<int32_t> unlockedLanes{0};                                       // one entry per open lane: its level
    std::vector<int32_t> upgrades = std::vector<int32_t>(kUpgradeTypeCount, 0);  // by UpgradeType
    bool nextFarmShown = false;

    friend bool operator==(const Farm&, const Farm&) = default;
};

}  // namespace Game
