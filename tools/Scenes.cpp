// The scenes the executable knows, in build order: the start-up scene first,
// then the main scene (the stations' world with the interface over it).
#include "engine/core/SceneManager.h"
#include "engine/gfx/Screen.h"
#include "engine/gfx/input/Input.h"
#include "scenes/GalleryScene.h"
#include "scenes/InitScene.h"
#include "scenes/MainScene.h"
#include "scenes/MainSceneUI.h"
#include "tools/Commands.h"

namespace tools {

void RegisterScenes() {
    engine::Screen::SetDesignSize(scenes::kDesignWidth, scenes::kDesignHeight);
    scenes::RegisterInitScene();
    scenes::RegisterMainScene();
    scenes::RegisterGalleryScene();
    engine::Input::Install();
}

}  // namespace tools
