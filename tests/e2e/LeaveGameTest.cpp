// Leaving from the leave popup on the desktop ends the game with the save
// written, instead of hiding the window of a copy that keeps the save open.
// The popup is opened with the back key and answered with a tap, through
// the input layer.
#include <SDL.h>

#include "GameRun.h"
#include "app/ApplicationManager.h"
#include "core/BigInteger.h"
#include "data/GameDatas.h"
#include "data/SaveFile.h"
#include "data/SaveGraph.h"
#include "data/SavedDatas.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/input/Input.h"
#include "ui/LeaveGamePopup.h"
#include "ui/MainSceneUIManager.h"
#include "ui/PushButton.h"

namespace e2e {
namespace {

using Game::ApplicationManager;

class LeaveGame : public GameRun {};

TEST_F(LeaveGame, LeaveEndsTheGameWithTheSaveWritten) {
    ASSERT_TRUE(BootToMainScene());
    // Earnings still waiting for the debounced save when the player leaves.
    ASSERT_TRUE(StepUntil([] { return ApplicationManager::datas()->pendingCoins() > core::BigInteger(0); }, 30.f));
    StepSeconds(0.5f);

    int minimised = 0;
    engine::Application::minimizeHook = [&] { ++minimised; };
    engine::Input::InjectKey(SDLK_ESCAPE, true);
    Step();
    engine::Input::InjectKey(SDLK_ESCAPE, false);
    StepSeconds(0.5f);
    auto* ui = engine::GameObject::FindObjectOfType<Game::UI::MainSceneUIManager>();
    ASSERT_NE(ui, nullptr);
    auto* leave = dynamic_cast<Game::UI::LeaveGamePopup*>(ui->GetActivePopup());
    ASSERT_NE(leave, nullptr);
    EXPECT_FALSE(engine::Engine::Get().quitRequested());
    Tap(leave->m_acceptButton.get());
    engine::Application::minimizeHook = nullptr;
    EXPECT_TRUE(engine::Engine::Get().quitRequested()) << "Leave did not end the game";
    EXPECT_EQ(minimised, 0) << "Leave only hid the window";

    // What the executable does once its frame loop sees the request.
    const core::BigInteger pending = ApplicationManager::datas()->pendingCoins();
    const core::BigInteger coins = ApplicationManager::datas()->coins();
    QuitProcess();
    engine::Engine::Get().ClearQuitRequest();
    const auto file = Game::SaveFile::Read(Game::SavedDatas::FilePath());
    ASSERT_EQ(file.status, Game::SaveFile::ReadStatus::Ok);
    const Game::SavedDatas saved = Game::SaveGraph::FromBytes(file.bytes);
    EXPECT_EQ(saved.pendingCoins, pending);
    EXPECT_EQ(saved.coins, coins);
    EXPECT_NE(saved.lastApplicationQuitTime, 0u) << "the quit time was not saved";
}

}  // namespace
}  // namespace e2e
