// A fresh start for a whole game run in the same process (the designer
// tools run several, the whole-game tests one per test): every class-wide
// state the game keeps goes back to what a new process has.
#pragma once

namespace scenes {

void ResetGameProcessState();

}  // namespace scenes
