// The in-process game runner shared by the whole-game tests.
#include "GameRun.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "ads/AdsManager.h"
#include "ads/management/AdsManager.h"
#include "app/ApplicationManager.h"
#include "app/LoadingScreen.h"
#include "app/RatingPrompt.h"
#include "data/Settings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/gfx/Graphics.h"
#include "engine/gfx/Screen.h"
#include "engine/gfx/input/Input.h"
#include "engine/gfx/ui/Canvas.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/net/Clock.h"
#include "engine/net/Reachability.h"
#include "engine/net/Region.h"
#include "game/Upgrade.h"
#include "scenes/MainScene.h"
#include "scenes/ProcessState.h"
#include "sdk/GDPRController.h"
#include "sdk/GDPRManager.h"
#include "sdk/sim/SimAnalyticsService.h"
#include "sdk/sim/SimAttribution.h"
#include "sdk/sim/SimSocialAnalytics.h"
#include "tools/Commands.h"
#include "ui/Localization.h"

namespace e2e {

namespace {

// A fixed start so day changes and time away are exact.
constexpr int64_t kStartUtc = 1767261600;  // 2026-01-01 10:00:00 UTC

// The process id and a random number keep the folders of test processes running side by side
// apart. Creating "shots" also creates its parent, so Screenshot finds its folder there.
std::string MakeDataDir() {
    namespace fs = std::filesystem;
    std::random_device rd;
    const fs::path dir =
        fs::temp_directory_path() / ("tollway-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    fs::create_directories(dir / "shots");
    return dir.string();
}

}  // namespace

void GameRun::SetUp() {
    if (const char* size = std::getenv("TOLLWAY_E2E_SIZE")) {
        int w = 0, h = 0;
        // sscanf returns the number of fields it filled: "960x540" gives 2, while "960" or "960x"
        // gives 1 and stops the set-up.
        ASSERT_EQ(std::sscanf(size, "%dx%d", &w, &h), 2) << "TOLLWAY_E2E_SIZE=" << size;
        ASSERT_TRUE(w >= 16 && h >= 16) << "TOLLWAY_E2E_SIZE=" << size;
        frameWidth = w;
        frameHeight = h;
    }
    dataDir = MakeDataDir();
    engine::Clock::SetForTests(kStartUtc);
    engine::Reachability::SetOverrideForTests(true);
    // The sink stays in place from here to TearDown, across each restart inside a test, so logs
    // holds the lines of all boots in order. The text is copied because a string_view does not own
    // its characters.
    m_sink = engine::log::AddSink(
        [this](engine::log::Level level, std::string_view text) { logs.emplace_back(level, std::string(text)); });
}

// The game is torn down first, while the log sink and the fixed clock still apply. The sink
// captures this fixture, so it has to be removed before the fixture is destroyed.
void GameRun::TearDown() {
    ResetProcessState();
    engine::log::RemoveSink(m_sink);
    engine::Clock::SetForTests(std::nullopt);
    engine::Reachability::SetOverrideForTests(std::nullopt);
    engine::Region::SetOverrideForTests(std::nullopt);
    Game::Settings::ResetValues();
    // Screenshots stay for a look when asked to.
    if (!std::getenv("TOLLWAY_E2E_KEEP")) {
        // With an error code remove_all reports a failure there instead of throwing, so a leftover
        // folder does not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    } else {
        std::printf("e2e data folder kept: %s\n", dataDir.c_str());
    }
}

// Boot, QuitProcess and TearDown all come through here, often twice in a row; m_graphics keeps
// Shutdown to one call for each successful Init.
void GameRun::ResetProcessState() {
    if (m_graphics) {
        engine::Graphics::Shutdown();
        m_graphics = false;
    }
    scenes::StartNewGameRun(m_run);
}

void GameRun::Boot(const std::string& region) {
    ResetProcessState();
    engine::Paths::SetPersistentDataPath(dataDir);
    engine::Paths::SetContentPath(TOLLWAY_CONTENT_DIR);
    // Must follow SetPersistentDataPath, so that the preferences come from this test's folder and
    // not from the previous one.
    engine::PlayerPrefs::Reload();
    engine::Region::SetOverrideForTests(region);

    // Three layers, the later ones winning: defaults, the content's file, then the test's own
    // strings. Without the reset, an override from an earlier boot could outlive its removal from
    // `settings`.
    Game::Settings::ResetValues();
    Game::Settings::LoadFromContent();
    for (const std::string& s : settings) Game::Settings::Apply(s);

    // Drawn only when a test takes a screenshot: software drawing of every
    // frame would dominate the run time.
    engine::GraphicsOptions graphics;
    graphics.headless = true;
    graphics.width = frameWidth;
    graphics.height = frameHeight;
    ASSERT_TRUE(engine::Graphics::Init(graphics));
    m_graphics = true;
    // Takes drawing out of the frame step; Screenshot calls RenderFrame itself.
    engine::Engine::Get().RemoveSystem("graphics");
    engine::Screen::SetResolution(frameWidth, frameHeight);

    tools::RegisterScenes();
    ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate(engine::SceneManager::GetSceneNameByBuildIndex(0)));
}

bool GameRun::BootToMainScene(const std::string& region) {
    Boot(region);
    // An ASSERT inside Boot only returns from Boot, so its failure has to be picked up here before
    // any frame is stepped.
    if (::testing::Test::HasFatalFailure()) return false;
    return StepUntil(
        [] {
            return engine::SceneManager::activeSceneName() == scenes::kMainSceneName &&
                   !Game::UI::LoadingScreen::isShown();
        },
        10.f);
}

// The quit hooks run before Save so that preferences they change are still written, and both need
// the state that the reset then discards.
void GameRun::QuitProcess() {
    engine::Engine::Get().SendApplicationQuit();
    engine::PlayerPrefs::Save();
    ResetProcessState();
}

// The condition is tested before each step, so one that already holds costs no frame. Frames set
// the limit: with a 0.2 s step, 120 s is about 600 steps.
bool GameRun::StepUntil(const std::function<bool()>& cond, float maxSeconds) {
    const float end = engine::Time::unscaledTime() + maxSeconds;
    while (!cond()) {
        if (engine::Time::unscaledTime() >= end) return false;
        engine::Engine::Get().Step();
    }
    return true;
}

bool GameRun::StepUntilServed(const std::function<bool()>& cond, double wallSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!cond()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        engine::Engine::Get().Step();
    }
    return true;
}

void GameRun::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine::Engine::Get().Step();
}

void GameRun::StepSeconds(float seconds) { engine::Engine::Get().StepFor(seconds); }

// Canvases are updated first so that the rectangle reflects changes made since the last frame. `c`
// must not be null. A missing RectTransform is recorded as a failure and gives a default position,
// since ASSERT cannot be used in a function that returns a value.
engine::Vec2 GameRun::CentreOf(const engine::Component* c) {
    engine::ui::Canvas::ForceUpdateCanvases();
    auto* rect = engine::ui::RectTransform::Of(c->gameObject());
    EXPECT_NE(rect, nullptr) << "no RectTransform on " << c->gameObject()->name();
    if (!rect) return {};
    const engine::Rect s = engine::ui::RectTransformUtility::ScreenRect(rect);
    return {s.x + s.w / 2, s.y + s.h / 2};
}

// Taps are a finger's, as on a phone: between touches no pointer hovers.
constexpr int kFinger = 0;

// The centre is taken once, so the release lands where the press did even if the widget moves in
// the frame between. Press followed by Release looks the centre up again each time.
void GameRun::Tap(const engine::Component* c) {
    const engine::Vec2 p = CentreOf(c);
    engine::Input::InjectPointerDown(p, kFinger);
    Step();
    engine::Input::InjectPointerUp(p, kFinger);
    Step();
}

void GameRun::Press(const engine::Component* c) {
    engine::Input::InjectPointerDown(CentreOf(c), kFinger);
    Step();
}

void GameRun::Release(const engine::Component* c) {
    engine::Input::InjectPointerUp(CentreOf(c), kFinger);
    Step();
}

std::string GameRun::Screenshot(const std::string& name) {
    const std::string path = dataDir + "/shots/" + name + ".png";
    engine::Graphics::Get().RenderFrame();
    EXPECT_TRUE(engine::Graphics::Get().SaveScreenshot(path)) << path;
    return path;
}

// frameWidth and frameHeight keep their values, so the next Boot opens at the original size.
void GameRun::ResizeWindow(int width, int height) {
    engine::Input::InjectWindowResize(width, height);
    Step();
}

size_t GameRun::IndexOf(std::string_view needle) const {
    for (size_t i = 0; i < logs.size(); ++i)
        if (logs[i].second.find(needle) != std::string::npos) return i;
    return logs.size();
}

bool GameRun::Logged(std::string_view needle) const { return IndexOf(needle) < logs.size(); }

// Compares only the first occurrence of each text. With lines A, B, A, the sequence {A, B} gives
// 0, 1 and passes, but {B, A} gives 1, 0 and fails although an A follows B. Two texts found in the
// same line count as in order.
void GameRun::ExpectLogSequence(const std::vector<std::string>& needles) const {
    size_t last = 0;
    for (const std::string& n : needles) {
        const size_t at = IndexOf(n);
        ASSERT_LT(at, logs.size()) << "missing log line: " << n;
        EXPECT_GE(at, last) << "out of order: " << n;
        last = at;
    }
}

}  // namespace e2e
