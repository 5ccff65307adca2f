// Saved state of the mission pack in progress: its number in the missions
// table and its three missions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "data/MissionData.h"

namespace Game {

struct MissionPackData {
    static constexpr size_t kMissionCount = 3;

    int32_t index = 0;
    std::array<MissionData, kMissionCount> missions{};

    // Indexed access to the missions. An index outside 0..2 is a caller's
    // bug; it throws std::out_of_range rather than touching other memory.
    const MissionData& operator[](size_t i) const { return missions.at(i); }
    MissionData& operator[](size_t i) { return missions.at(i); }
    const MissionData& Get(size_t i) const { return missions.at(i); }
    void Set(size_t i, const MissionData& m) { missions.at(i) = m; }

    friend bool operator==(const MissionPackData&, const MissionPackData&) = default;
};

}  // namespace Game
