// Reward sounds: recorded and logged until the scene's sound player takes
// them by name.
#include "ui/RewardSounds.h"

#include "engine/core/Log.h"

namespace Game::UI {

void RewardSounds::Play(const char* name) {
    if (played.size() < 256) played.emplace_back(name);
    engine::log::Debug(std::string("RewardSounds: ") + name);
}

}  // namespace Game::UI
