// Start of the real game: splash, consent where the region needs it (given
// through taps on the popup's switches and validate button), loading, then
// the main scene with its world and interface.
#include <string>

#include "GameRun.h"
#include "app/ApplicationManager.h"
#include "app/InitSceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/gfx/ui/Button.h"
#include "engine/gfx/ui/Slider.h"
#include "game/GameManager.h"
#include "scenes/MainScene.h"
#include "sdk/GDPRController.h"
#include "app/LoadingScreen.h"
#include "ui/MainPanel.h"
#include "ui/MainSceneUIManager.h"

namespace e2e {
namespace {

using Game::ApplicationManager;
using SDKBundle::GDPRController;

bool InMainScene() { return engine::SceneManager::activeSceneName() == scenes::kMainSceneName; }

GDPRController* ConsentPopup() { return engine::GameObject::FindObjectOfType<GDPRController>(); }

// The tap area over a switch (the switch itself ignores drags).
const engine::Component* SwitchTapArea(engine::ui::Slider* slider) {
    engine::Transform* tap = slider->transform().Find("Tap");
    return tap ? tap->gameObject()->GetComponent<engine::ui::Button>() : nullptr;
}

class StartUp : public GameRun {};

TEST_F(StartUp, OutsideConsentRegionsGoesStraightToTheMainScene) {
    Boot("US");
    bool sawPopup = false;
    ASSERT_TRUE(StepUntil(
        [&] {
            sawPopup = sawPopup || ConsentPopup() != nullptr;
            return InMainScene() && !Game::UI::LoadingScreen::isShown();
        },
        10.f));
    EXPECT_FALSE(sawPopup);
    EXPECT_FALSE(Logged("InitScene : waiting for consent"));
    ExpectLogSequence({"LoadingScreen : splash shown", "InitScene : player data loaded",
                       "ApplicationManager : loading started", "ApplicationManager : loading finished",
                       "InitScene : loading the main scene", "loading scene 'MainScene'", "LoadingScreen : splash hidden"});

    // The main scene is the real one: stations in the world, the interface over them.
    auto* gm = Game::GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    EXPECT_FALSE(gm->m_farms.empty());
    auto* ui = engine::GameObject::FindObjectOfType<Game::UI::MainSceneUIManager>();
    ASSERT_NE(ui, nullptr);
    EXPECT_NE(ui->GetPanel<Game::Scene::MainScene::UI::MainPanel>(), nullptr);
    EXPECT_EQ(ApplicationManager::datas()->sessionCount(), 1u);
    // Without a tuning address the download counts as failed; nothing else may go wrong.
    for (const auto& [level, text] : logs) {
        if (text.find("no remote tuning address set") == std::string::npos) {
            EXPECT_LT(level, engine::log::Level::Error) << text;
        }
    }
}

TEST_F(StartUp, ConsentRegionWaitsForThePlayersConsent) {
    Boot("FR");
    ASSERT_TRUE(StepUntil([] { return ConsentPopup() != nullptr; }, 1.f));
    StepSeconds(3.f);
    // Nothing moves on while the popup waits.
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "InitScene");
    EXPECT_FALSE(Logged("ApplicationManager : loading started"));
    GDPRController* popup = ConsentPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->validateBtn && popup->confirmSlider && popup->consentSlider);
    Screenshot("consent");

    // Validate is off until both switches are on; a tap on it does nothing.
    EXPECT_FALSE(popup->validateBtn->interactable());
    Tap(popup->validateBtn.get());
    EXPECT_NE(ConsentPopup(), nullptr);
    const engine::Component* confirm = SwitchTapArea(popup->confirmSlider.get());
    const engine::Component* consent = SwitchTapArea(popup->consentSlider.get());
    ASSERT_TRUE(confirm && consent);
    Tap(confirm);
    EXPECT_FALSE(popup->validateBtn->interactable());
    Tap(consent);
    EXPECT_TRUE(popup->validateBtn->interactable());
    Tap(popup->validateBtn.get());

    ASSERT_TRUE(StepUntil([] { return InMainScene() && !Game::UI::LoadingScreen::isShown(); }, 10.f));
    EXPECT_EQ(ConsentPopup(), nullptr);
    EXPECT_TRUE(ApplicationManager::datas()->haveGDPRConsent());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("sdkbundle_gdpr_agreement", 0), 1);
    ExpectLogSequence({"LoadingScreen : splash shown", "InitScene : player data loaded",
                       "InitScene : waiting for consent", "InitScene : consent granted",
                       "ApplicationManager : loading started", "ApplicationManager : loading finished",
                       "loading scene 'MainScene'"});

    // The agreement is kept: the next start does not ask again.
    QuitProcess();
    logs.clear();
    Boot("FR");
    bool sawPopup = false;
    ASSERT_TRUE(StepUntil(
        [&] {
            sawPopup = sawPopup || ConsentPopup() != nullptr;
            return InMainScene();
        },
        10.f));
    EXPECT_FALSE(sawPopup);
}

}  // namespace
}  // namespace e2e
