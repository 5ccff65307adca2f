// Saved progress of one mission of the current pack.
#pragma once

namespace Game {

struct MissionData {
    float value = 0.0f;  // progress value
    bool completed = false;
    bool claimed = false;

    friend bool operator==(const MissionData&, const MissionData&) = default;
};

}  // namespace Game
