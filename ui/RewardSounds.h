// The one place the reward flows ask for their sounds ("jackpot_spin",
// "booster_start", "booster_end", files under content/sounds/), so the
// game's sound player is connected here alone.
#pragma once

#include <string>
#include <vector>

namespace Game::UI {

class RewardSounds {
public:
    static void Play(const char* name);
    // Every sound asked for, in order, for the interface tests.
    static inline std::vector<std::string> played;
};

}  // namespace Game::UI
