// Start of the real game: splash, consent where the region needs it (given
// through taps on the popup's switches and validate button, or refused with
// "Continue without"), loading, then the main scene with its world and
// interface.
#include <filesystem>
#include <string>

#include "GameRun.h"
#include "app/ApplicationManager.h"
#include "app/InitSceneManager.h"
#include "app/LoadingScreen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/gfx/ui/Button.h"
#include "engine/gfx/ui/Slider.h"
#include "engine/net/UrlOpener.h"
#include "game/GameManager.h"
#include "scenes/MainScene.h"
#include "sdk/GDPRController.h"
#include "support/TestSupport.h"
#include "ui/Localization.h"
#include "ui/MainPanel.h"
#include "ui/MainSceneUIManager.h"
#include "ui/PrivacyButton.h"
#include "ui/SettingsPanel.h"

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
                       "InitScene : loading the main scene", "loading scene 'MainScene'",
                       "LoadingScreen : splash hidden"});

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

// The analytics events the game has written so far, one per line.
std::string Events(const std::string& dataDir) {
    return testsupport::ReadFile(std::filesystem::path(dataDir) / "events.jsonl");
}

TEST_F(StartUp, RefusedConsentStartsWithoutTrackingKeepsTheChoiceAndSettingsChangeIt) {
    std::vector<std::string> opened;
    engine::UrlOpener::hook = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    Boot("FR");
    ASSERT_TRUE(StepUntil([] { return ConsentPopup() != nullptr; }, 1.f));
    StepSeconds(0.5f);
    GDPRController* popup = ConsentPopup();
    ASSERT_TRUE(popup->declineBtn && popup->privatePolicyLink);

    // The privacy page ships with the game and opens from the popup.
    Tap(popup->privatePolicyLink.get());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].starts_with("file:///")) << opened[0];
    EXPECT_TRUE(opened[0].ends_with("/privacy/privacy.html")) << opened[0];
    EXPECT_TRUE(std::filesystem::is_regular_file(opened[0].substr(7))) << opened[0];

    // Refusing is one tap, with both switches off.
    EXPECT_TRUE(popup->declineBtn->interactable());
    Screenshot("consent_refusable");
    Tap(popup->declineBtn.get());
    ASSERT_TRUE(StepUntil([] { return InMainScene() && !Game::UI::LoadingScreen::isShown(); }, 10.f));
    EXPECT_EQ(ConsentPopup(), nullptr);
    ExpectLogSequence({"InitScene : waiting for consent", "InitScene : consent declined",
                       "ApplicationManager : loading started", "loading scene 'MainScene'"});
    EXPECT_FALSE(ApplicationManager::datas()->haveGDPRConsent());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("sdkbundle_gdpr_agreement", 0), 2);
    // A session of play, a quit: nothing reaches any analytics target.
    StepSeconds(20.f);
    QuitProcess();
    EXPECT_EQ(Events(dataDir), "");

    // The refusal is kept: no question at the next start, still nothing sent.
    logs.clear();
    Boot("FR");
    bool sawPopup = false;
    ASSERT_TRUE(StepUntil(
        [&] {
            sawPopup = sawPopup || ConsentPopup() != nullptr;
            return InMainScene() && !Game::UI::LoadingScreen::isShown();
        },
        10.f));
    EXPECT_FALSE(sawPopup);
    StepSeconds(2.f);
    EXPECT_EQ(Events(dataDir), "");

    // Settings > Privacy asks again; agreeing this time starts the tracking.
    auto* ui = engine::GameObject::FindObjectOfType<Game::UI::MainSceneUIManager>();
    ASSERT_NE(ui, nullptr);
    auto* panel = ui->GetPanel<Game::Scene::MainScene::UI::MainPanel>();
    ASSERT_NE(panel, nullptr);
    Tap(panel->m_settingsButton.get());
    StepSeconds(0.3f);
    auto* privacy = engine::GameObject::FindObjectOfType<Game::UI::PrivacyButton>();
    ASSERT_NE(privacy, nullptr);
    EXPECT_EQ(privacy->m_pushButton->text(), Game::UI::Tr("settings.privacy"));
    Tap(privacy->m_pushButton.get());
    ASSERT_TRUE(StepUntil([] { return ConsentPopup() != nullptr; }, 1.f));
    popup = ConsentPopup();
    Screenshot("privacy_from_settings");
    Tap(SwitchTapArea(popup->confirmSlider.get()));
    Tap(SwitchTapArea(popup->consentSlider.get()));
    Tap(popup->validateBtn.get());
    Step();
    EXPECT_EQ(ConsentPopup(), nullptr);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("sdkbundle_gdpr_agreement", 0), 1);
    EXPECT_TRUE(ApplicationManager::datas()->haveGDPRConsent());
    QuitProcess();
    EXPECT_NE(Events(dataDir).find("\"game_end\""), std::string::npos) << Events(dataDir);
    engine::UrlOpener::hook = nullptr;
}

}  // namespace
}  // namespace e2e
