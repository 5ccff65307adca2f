// Ending and starting game runs in one process.
#include "scenes/ProcessState.h"

#include "engine/gfx/input/Input.h"

namespace scenes {

void EndGameRun(std::optional<core::RunState>& run) {
    // The scene's components still reach their run while they are destroyed.
    engine::EngineOptions options;
    options.isolatedDataFolder = false;
    engine::Engine::StartFreshWorld(options);
    engine::Input::ResetForTests();
    run.reset();
}

void StartNewGameRun(std::optional<core::RunState>& run) {
    EndGameRun(run);
    run.emplace();
}

}  // namespace scenes
