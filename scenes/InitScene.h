// The start-up scene "InitScene" (build index 0): the application manager with the
// remote tuning loader, the SDK bundle, the loading screen with its splash,
// the consent panel and the start-up scene manager.
#pragma once

namespace scenes {

inline constexpr const char* kInitSceneName = "InitScene";

// Builds the start-up scene into the current scene.
void BuildInitScene();
// Registers "InitScene"; call it first so that it gets build index 0.
void RegisterInitScene();

}  // namespace scenes
