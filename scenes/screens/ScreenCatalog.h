// Every screen of the game, built one at a time over a fresh player at a
// chosen screen size and language: the table the screens tool renders for
// review and the text-fit test checks. A new screen is one more row in the
// table (scenes/screens/ScreenCatalog.cpp) with a builder that sets the
// player up, builds the scene and opens what it shows.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/RunState.h"
#include "engine/core/Math.h"
#include "engine/gfx/ui/LayoutCheck.h"

namespace Game {
class GameDatas;
class GameConfig;
namespace UI {
class MainSceneUIManager;
}
namespace Scene::MainScene::UI {
class MainPanel;
}
}  // namespace Game

namespace scenes {
class MainSceneSession;
class StandaloneServices;
}  // namespace scenes

namespace scenes::screens {

// One screen's stage: a reset engine at the screen size, the localization
// in the stage's language and a fresh player whose data the builder may set
// before it builds the main scene.
class ScreenStage {
public:
    ScreenStage(int width, int height, const std::string& language);
    ~ScreenStage();
    ScreenStage(const ScreenStage&) = delete;
    ScreenStage& operator=(const ScreenStage&) = delete;

    Game::GameDatas& datas();
    StandaloneServices& standalone();
    const std::string& language() const { return m_language; }

    // Sets the player's level and unlocks the first `stations` stations.
    void SetPlayer(int level, int stations);
    // The world and the interface of the main scene over the player as set.
    // Leaves the mission pack panel on screen after the build (the pack's own screen).
    bool keepMissionPack = false;
    void BuildMainScene();
    Game::UI::MainSceneUIManager* ui() const { return m_ui; }
    Game::Scene::MainScene::UI::MainPanel* panel() const { return m_panel; }

    static void Step(int frames = 1);

private:
    // Each stage is a game run of its own (tables, missions, player), so a
    // screen never sees what the one before left; declared first, it ends
    // after the scene.
    core::RunState m_run;
    std::string m_language;
    engine::Vec2 m_designBefore;  // put back when the stage goes
    std::unique_ptr<MainSceneSession> m_session;
    Game::UI::MainSceneUIManager* m_ui = nullptr;
    Game::Scene::MainScene::UI::MainPanel* m_panel = nullptr;
};

struct Screen {
    std::string name;   // file name stem: lower case, no spaces
    std::string title;  // shown on the index page
    std::function<void(ScreenStage&)> build;
    // Labels whose words are not the game's own (a simulated ad network's
    // creative): checked for fit and place, never expected translated.
    bool foreignWords = false;
};

// The table, in the order of the index page.
const std::vector<Screen>& Screens();

// The layout check of the frame on screen with the game's own exceptions
// (the mission pack, a completed mission's notice and a new station's
// banner pass over the display for a few seconds, taps going through them). The screens tool, the fit test and the
// simulation's live check all run this one.
std::vector<engine::ui::LayoutFault> CheckScreenLayout();

// Where the game stands, for a fault found in a live run: level, station,
// lanes and what is open.
std::string DescribeScreenState();

// The shipped languages, English first.
std::vector<std::string> Languages();

}  // namespace scenes::screens
