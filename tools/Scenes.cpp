// The scenes the executable knows. For now a single empty start-up scene;
// the game's real scenes are registered here once they exist.
#include "engine/core/SceneManager.h"
#include "tools/Commands.h"

namespace tools {

void RegisterScenes() {
    engine::SceneManager::Register("Init", [] {});
}

}  // namespace tools
