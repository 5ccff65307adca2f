// Ending and starting game runs in one process.
#include "scenes/ProcessState.h"

#include "engine/fx/AudioMixer.h"
#include "engine/fx/Haptics.h"
#include "engine/fx/TweenManager.h"
#include "engine/gfx/input/Input.h"

namespace scenes {

void EndGameRun(std::optional<core::RunState>& run) {
    // The scene's components still reach their run while they are destroyed.
    engine::EngineOptions options;
    options.isolatedDataFolder = false;
    engine::Engine::StartFreshWorld(options);
    // Nothing of the effects layer outlives the run either: no tween, no
    // key held, no volume or vibration of the last run.
    engine::TweenManager::Reset();
    engine::Input::Reset();
    engine::Haptics::Reset();
    engine::AudioMixer::Main().Reset();
    run.reset();
}

void StartNewGameRun(std::optional<core::RunState>& run) {
    EndGameRun(run);
    run.emplace();
}

}  // namespace scenes
