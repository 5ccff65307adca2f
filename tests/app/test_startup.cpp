// Headless runs of the start-up scene: splash, consent in a consent region
// (granted by the test), loading, then the main scene; straight through
// outside the consent regions; and a run that starts in the main scene going
// back through the start-up scene.
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ApplicationManager.h"
#include "app/InitSceneManager.h"
#include "app/LoadingScreen.h"
#include "app/RatingPrompt.h"
#include "core/RunState.h"
#include "data/GameDatas.h"
#include "data/Settings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/gfx/ui/Text.h"
#include "engine/net/Clock.h"
#include "engine/net/Reachability.h"
#include "engine/net/Region.h"
#include "engine/net/UrlOpener.h"
#include "scenes/InitScene.h"
#include "sdk/GDPRController.h"
#include "sdk/GDPRManager.h"
#include "ui/ASceneManager.h"
#include "ui/Localization.h"
#include "ui/PushButton.h"

namespace {

using Game::ApplicationManager;

// The main scene's stand-in: a scene manager that says it is ready.
class ProbeSceneManager : public Game::Scene::ASceneManager {
public:
    using ASceneManager::ASceneManager;
    // Readiness is reported in Start, because the tests expect the loading screen to go away once
    // the main scene says it is ready.
    void Start() override { SetSceneReady(); }
};

// Each test gets an empty world, a new run state, default settings, a fixed clock and a network
// that reports as reachable, so results do not depend on the host or on the test before. Tests
// pick a region, load a scene, then step frames by hand and judge the outcome from live objects
// and from the captured log lines.
class StartupTest : public ::testing::Test {
protected:
    // A new game run, as a new start of the game would have; the one before
    // ends after its objects are gone.
    void NewRun() {
        // The old run state is destroyed before the next is constructed, so two never exist side
        // by side.
        m_run.reset();
        m_run.emplace();
    }
    // Held in an optional so that a run can be ended and replaced at a chosen moment; TearDown
    // empties the world first and ends the run second.
    std::optional<core::RunState> m_run;

    void SetUp() override {
        engine::Engine::StartFreshWorld();
        NewRun();
        Game::Settings::ResetValues();
        engine::Paths::SetContentPath(TOLLWAY_CONTENT_DIR);
        engine::Clock::SetForTests(1710072000);
        engine::Reachability::SetOverrideForTests(true);
        // The sink goes in before any scene is loaded, so the first splash line is caught too.
        // Lines are appended as they arrive, and IndexOf and ExpectSequence rely on that order.
        m_sink = engine::log::AddSink([this](engine::log::Level, std::string_view text) { logs.emplace_back(text); });
        scenes::RegisterInitScene();
        // The lambda runs when the scene is loaded, not here. In a run that starts in MainScene
        // there is no application manager yet, hence the fallback to empty services.
        engine::SceneManager::Register("MainScene", [] {
            ApplicationManager* app = ApplicationManager::singleton();
            engine::GameObject::Create("MainSceneManager")
                ->AddComponent<ProbeSceneManager>(app ? app->services() : Game::Services{});
        });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it has to go before the fixture does.
        // Removing it first also keeps lines logged while the world is emptied out of the vector.
        engine::log::RemoveSink(m_sink);
        // Objects go while the run state they may still use exists; swapping this with the reset
        // below would break that order.
        engine::Engine::StartFreshWorld();
        m_run.reset();
        Game::Settings::ResetValues();
        engine::Region::SetOverrideForTests(std::nullopt);
        engine::Clock::SetForTests(std::nullopt);
        engine::Reachability::SetOverrideForTests(std::nullopt);
        // The rating test's hook captures a local vector by reference, so it must not outlive that
        // test.
        engine::UrlOpener::hook = nullptr;
    }

    void UseRegion(const char* region) { engine::Region::SetOverrideForTests(std::string(region)); }

    // Steps until the condition holds (bounded so a fault fails, not hangs).
    bool StepUntil(const std::function<bool()>& cond, int maxFrames = 600) {
        // The condition is checked before each step, so one that already holds costs no frame. A
        // limit of 10 means at most 10 steps and 11 checks.
        for (int i = 0; i < maxFrames; ++i) {
            if (cond()) return true;
            engine::Engine::Get().Step();
        }
        // This last check catches a condition that became true in the final step.
        return cond();
    }

    // Finds the first line containing the text; a result equal to logs.size() means that no line
    // does.
    size_t IndexOf(std::string_view needle) const {
        for (size_t i = 0; i < logs.size(); ++i)
            if (logs[i].find(needle) != std::string::npos) return i;
        return logs.size();
    }
    // Each needle appears, in this order.
    void ExpectSequence(const std::vector<std::string>& needles) const {
        // Positions are those of first appearances, so a line that is logged again later does not
        // disturb the order. Equal positions pass, which lets one line satisfy two neighbouring
        // needles.
        size_t last = 0;
        for (const std::string& n : needles) {
            const size_t at = IndexOf(n);
            // A failed ASSERT only leaves this helper; the calling test carries on after it.
            ASSERT_LT(at, logs.size()) << "missing log: " << n;
            EXPECT_GE(at, last) << "out of order: " << n;
            last = at;
        }
    }

    static bool InMain() { return engine::SceneManager::activeSceneName() == "MainScene"; }

    std::vector<std::string> logs;

private:
    engine::log::SinkId m_sink{};
};

TEST_F(StartupTest, ConsentRegionWaitsForConsentThenLoadsTheMainScene) {
    UseRegion("FR");
    ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("InitScene"));
    ASSERT_TRUE(ApplicationManager::isInitialized());
    EXPECT_TRUE(Game::UI::LoadingScreen::isShown());  // the splash

    // The consent popup is up and nothing moves on without it.
    ASSERT_TRUE(
        StepUntil([] { return engine::GameObject::FindObjectOfType<SDKBundle::GDPRController>() != nullptr; }, 10));
    // Three seconds is longer than the two-second splash, so the end of the splash alone must not
    // move the game on.
    engine::Engine::Get().StepFor(3.0f);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "InitScene");
    auto* manager = engine::GameObject::FindObjectOfType<Game::Scene::InitSceneManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->waitingForConsent());
    EXPECT_FALSE(manager->loadingStarted());
    // The session is counted only after consent: 0 here, 1 once the main scene is reached.
    EXPECT_EQ(ApplicationManager::datas()->sessionCount(), 0u);

    // The player validates the popup.
    ASSERT_TRUE(SDKBundle::GDPRController::callback());
    // The first parentheses fetch the stored callable and the second run it, which is why it is
    // checked for being set just above.
    SDKBundle::GDPRController::callback()();
    // The manager is last used here, before the steps that leave its scene.
    EXPECT_TRUE(manager->loadingStarted());
    EXPECT_TRUE(Game::UI::LoadingScreen::isShown());

    ASSERT_TRUE(StepUntil(InMain));
    EXPECT_TRUE(ApplicationManager::datas()->haveGDPRConsent());
    EXPECT_EQ(ApplicationManager::datas()->sessionCount(), 1u);
    // The default of 0 makes a missing key fail as well as a refused one.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("sdkbundle_gdpr_agreement", 0), 1);
    // The main scene said it is ready: the loading screen is gone.
    ASSERT_TRUE(StepUntil([] { return !Game::UI::LoadingScreen::isShown(); }, 10));

    ExpectSequence({"LoadingScreen : splash shown", "InitScene : player data loaded", "InitScene : waiting for consent",
                    "InitScene : consent granted", "InitScene : loading screen up",
                    "ApplicationManager : loading started", "ApplicationManager : remote tuning applied",
                    "ApplicationManager : loading finished", "InitScene : loading the main scene",
                    "ApplicationManager : loading scene Main"});
}

TEST_F(StartupTest, OutsideConsentRegionsGoesStraightToTheMainScene) {
    UseRegion("US");
    ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("InitScene"));
    bool sawPopup = false;
    ASSERT_TRUE(StepUntil([&] {
        // The condition doubles as a per-frame observer. The flag stays set once raised, so a
        // popup that shows for a single frame is still noticed.
        sawPopup = sawPopup || engine::GameObject::FindObjectOfType<SDKBundle::GDPRController>() != nullptr;
        return InMain();
    }));
    EXPECT_FALSE(sawPopup);
    EXPECT_FALSE(ApplicationManager::datas()->haveGDPRConsent());
    EXPECT_EQ(IndexOf("InitScene : waiting for consent"), logs.size());
    // The main scene is asked for only once loading ended.
    ExpectSequence({"ApplicationManager : loading finished", "InitScene : loading the main scene"});

    // The splash is never cut short: its two seconds run out before it goes.
    EXPECT_TRUE(Game::UI::LoadingScreen::isShown());
    ASSERT_TRUE(StepUntil([] { return !Game::UI::LoadingScreen::isShown(); }, 200));
    EXPECT_GE(engine::Time::time(), 2.0f);
}

// The splash draws before anything else asks for words; no frame of the
// start-up, with or without the consent popup, may show a table's key.
TEST_F(StartupTest, NoFrameOfTheStartUpDrawsARawKey) {
    UseRegion("FR");
    std::set<std::string> drawn;
    bool answered = false;
    ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("InitScene"));
    ASSERT_TRUE(StepUntil([&] {
        // Texts are collected inside the condition, which runs before the first step and again on
        // the frame that reaches the main scene, so both ends are covered. The set folds repeats
        // across frames.
        for (engine::ui::Text* t : engine::GameObject::FindObjectsOfType<engine::ui::Text>()) drawn.insert(t->text());
        if (!answered && engine::GameObject::FindObjectOfType<SDKBundle::GDPRController>() &&
            SDKBundle::GDPRController::callback()) {
            // Keeps the callback from being run a second time if the popup is still found on a
            // later frame.
            answered = true;
            SDKBundle::GDPRController::callback()();
        }
        return InMain();
    }));
    EXPECT_TRUE(answered) << "the consent popup never showed";
    const auto* english = Game::UI::Localization::Table("English");
    ASSERT_NE(english, nullptr);
    // These two checks prove that the splash texts really were collected; with an empty set the
    // loop below would pass without testing anything.
    EXPECT_TRUE(drawn.count("TOLLWAY"));
    EXPECT_TRUE(drawn.count(Game::UI::Localization::Get("splash.tagline")));
    for (const std::string& text : drawn) EXPECT_EQ(english->count(text), 0u) << "a raw key is drawn: " << text;
}

// Without the start-up scene there is no initialized manager, so the run has to be sent to
// InitScene within a few frames and then come back to a main scene with one.
TEST_F(StartupTest, RunStartingInTheMainSceneGoesThroughTheStartUpScene) {
    UseRegion("US");
    ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("MainScene"));
    EXPECT_FALSE(ApplicationManager::isInitialized());
    ASSERT_TRUE(StepUntil([] { return engine::SceneManager::activeSceneName() == "InitScene"; }, 5));
    ASSERT_TRUE(StepUntil(InMain));
    EXPECT_TRUE(ApplicationManager::isInitialized());
    EXPECT_NE(engine::GameObject::FindObjectOfType<ProbeSceneManager>(), nullptr);
}

TEST_F(StartupTest, StartUpSceneVisitedAgainKeepsTheRunningManager) {
    UseRegion("US");
    ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("InitScene"));
    ApplicationManager* first = ApplicationManager::singleton();
    ASSERT_TRUE(StepUntil(InMain));
    // The level serves as a marker in memory: a second manager or freshly loaded data would not
    // carry the 12 checked at the end.
    first->m_gameDatas->level(12);
    engine::SceneManager::LoadScene("InitScene");
    ASSERT_TRUE(StepUntil([] { return engine::SceneManager::activeSceneName() == "InitScene"; }, 5));
    ASSERT_TRUE(StepUntil(InMain));
    EXPECT_EQ(ApplicationManager::singleton(), first);
    EXPECT_EQ(ApplicationManager::datas()->level(), 12);
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<ApplicationManager>().size(), 1u);
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<Game::UI::LoadingScreen>().size(), 1u);
}

TEST_F(StartupTest, RatingDialogFromStartUpAnswersLaterOrRate) {
    UseRegion("US");
    ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("InitScene"));
    ASSERT_TRUE(StepUntil(InMain));
    Game::RatingPrompt& prompt = Game::RatingPrompt::Main();
    // With 1 as the middle value, Show is refused right after "Later"; the change to 0 further
    // down lets the next call through at once.
    prompt.SetPacing(0, 1, 0);
    std::vector<std::string> opened;
    engine::UrlOpener::hook = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    Game::Settings::Set("storePageUrl", "https://store.example/tollway");

    // The lambda returns nothing, as ASSERT macros require. It presses a button by its path under
    // the dialog, then steps one frame, after which the dialog must be gone.
    auto press = [](const char* button) {
        engine::GameObject* dialog = engine::GameObject::Find("RatingDialog");
        ASSERT_NE(dialog, nullptr);
        engine::Transform* t = dialog->transform().Find(std::string("Card/") + button);
        ASSERT_NE(t, nullptr);
        t->gameObject()->GetComponent<Game::UI::PushButton>()->InvokeOnClick();
        engine::Engine::Get().Step();
        EXPECT_EQ(engine::GameObject::Find("RatingDialog"), nullptr);
    };

    ASSERT_TRUE(prompt.Show());
    EXPECT_EQ(ApplicationManager::datas()->rateboxShown(), 1);
    press("LaterButton");
    EXPECT_FALSE(prompt.Show());  // within the cooldown after a postponement
    EXPECT_TRUE(opened.empty());

    prompt.SetPacing(0, 0, 0);
    ASSERT_TRUE(prompt.Show());
    // The count is 2 and not 3: the refused Show in between was not counted.
    EXPECT_EQ(ApplicationManager::datas()->rateboxShown(), 2);
    press("RateButton");
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/tollway"});
    EXPECT_FALSE(prompt.Show());  // rated: never again
}

}  // namespace
