// The start-up scene "InitScene" (build index 0): the application manager with the
// remote tuning loader, the SDK bundle, the loading screen with its splash,
// the consent panel and the start-up scene manager.
#pragma once

namespace Game {
class GDPRPanel;
}
namespace SDKBundle {
struct ConsentTexts;
}

namespace scenes {

inline constexpr const char* kInitSceneName = "InitScene";

// Builds the start-up scene into the current scene.
void BuildInitScene();
// Its parts, for the screens tool: the loading screen with the splash, the
// game's own consent panel (built hidden) and the consent popup's words in
// the current language.
void BuildLoadingScreen();
Game::GDPRPanel* BuildConsentPanel();
SDKBundle::ConsentTexts ConsentTexts();

// Registers "InitScene"; call it first so that it gets build index 0.
void RegisterInitScene();

}  // namespace scenes
