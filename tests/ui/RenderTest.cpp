// Draws the heads-up display and the collect popup headless, so rendering
// every widget of the interface is exercised; with TOLLWAY_UI_SHOTS set to a
// folder the frames are written there as PNG for a look.
#include <cstdlib>
#include <string>

#include "UiFixture.h"
#include "engine/gfx/Graphics.h"
#include "scenes/MainSceneUI.h"
#include "ui/MainPanel.h"
#include "ui/MainSceneUIManager.h"

namespace uitest {
namespace {

TEST_F(UiFixture, HudAndCollectPopupRender) {
    engine::GraphicsOptions opts;
    opts.headless = true;
    opts.width = 540;
    opts.height = 960;
    ASSERT_TRUE(engine::Graphics::Init(opts));
    datas->coins(core::BigInteger(123456));
    datas->pendingCoins(core::BigInteger(4321));
    BuildMainSceneUI();
    Step(5);
    const char* dir = std::getenv("TOLLWAY_UI_SHOTS");
    if (dir) engine::Graphics::Get().SaveScreenshot(std::string(dir) + "/hud.png");
    auto* ui = engine::GameObject::FindObjectOfType<Game::UI::MainSceneUIManager>();
    ASSERT_NE(ui, nullptr);
    ui->GetPanel<Game::Scene::MainScene::UI::MainPanel>()->OnCollectCoins();
    Step(5);
    if (dir) engine::Graphics::Get().SaveScreenshot(std::string(dir) + "/collect.png");
    EXPECT_GT(engine::Graphics::Get().framesRendered(), 0u);
    engine::Graphics::Shutdown();
}

}  // namespace
}  // namespace uitest
