// A new game run in the same process (the designer tools run several, the
// whole-game tests one per boot): the scene objects of the run before go
// while it is still current, then it ends and a new one starts. What lives
// outside a run is the engine's own: its objects, input and clocks.
#pragma once

#include <optional>

#include "core/RunState.h"
#include "engine/core/Engine.h"

namespace scenes {

// Ends the run in `run` (if any) and starts a new one there.
void StartNewGameRun(std::optional<core::RunState>& run);

// Ends the run in `run` with its scene objects; `run` is empty afterwards.
void EndGameRun(std::optional<core::RunState>& run);

}  // namespace scenes
