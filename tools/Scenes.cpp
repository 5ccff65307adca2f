// The scenes the executable knows, in build order: the start-up scene first.
#include "engine/core/SceneManager.h"
#include "engine/gfx/input/Input.h"
#include "scenes/GalleryScene.h"
#include "tools/Commands.h"

namespace tools {

void RegisterScenes() {
    engine::SceneManager::Register("Init", [] {});
    scenes::RegisterGalleryScene();
    engine::Input::Install();
}

}  // namespace tools
