// The game's listener of the cross-promotion kit and the "--cp-demo" run.
#include "sdk/CPKitGame.h"

#include <cstdio>

#include "crosspromo/CPLog.h"
#include "data/Settings.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/gfx/ui/Button.h"
#include "sdk/SDKBundleManager.h"

namespace SDKBundle {

namespace {
// Starts the cross-promotion kit, turns its callbacks into flags and events, and can run a
// scripted demo on top. CPKitGame::Start passes itself to the kit as the listener, so
// initialisation, readiness and creatives all come back through the overrides below. The demo
// option is registered while statics are initialised; parsing it only sets a flag, which Start
// consumes after starting the kit. The demo's coroutine then polls Ready, asks for creatives and
// presses buttons found by name.
[[maybe_unused]] const bool s_options = (CPDemo::RegisterOptions(), true);

// Gives null for an object that is missing, inactive or without a Button, so the demo also uses it
// to test whether a button is showing.
engine::ui::Button* FindButton(const char* name) {
    engine::GameObject* go = engine::GameObject::Find(name);
    if (!go || !go->activeInHierarchy()) return nullptr;
    return go->GetComponent<engine::ui::Button>();
}
}  // namespace

CPKitGame* CPKitGame::Instance() {
    SDKBundleManager* bundle = SDKBundleManager::Instance();
    return bundle && bundle->useCPKit ? bundle->crossPromoGame.get() : nullptr;
}

void CPKitGame::Start() {
    // A call made while the kit is off leaves m_started unset, so a later Start can still do the
    // work once useCPKit is on.
    if (m_started || !m_kit.useCPKit) return;
    m_started = true;
    const int64_t id = Game::Settings::GetInt("crossPromoGameId");
    // A server name that ServerFromName gives no value for falls back to PROD.
    const REQUEST_SERVER server =
        ServerFromName(Game::Settings::GetString("crossPromoServer")).value_or(REQUEST_SERVER::PROD);
    m_kit.InitializeCrossPromo(server, static_cast<int32_t>(id), this);
    CPDemo::StartIfRequested();
}

bool CPKitGame::Ready(const std::string& placement, CPAdFormat format) const {
    // Both tests are needed: enabled() reads the kit's own flags, while m_initialized is set only
    // when the kit calls CPKitInitialized.
    if (!enabled() || !m_initialized) return false;
    const CPLog::LogLevel level = CPLog::Level;
    // Polled by the interface every frame: keep the kit's "not ready" error quiet.
    CPLog::Level = CPLog::LogLevel::OFF;
    const bool ready = m_kit.CreativeReady(placement, format);
    // Level is static and so shared with other users of the log; it has to be put back before
    // returning.
    CPLog::Level = level;
    return ready;
}

void CPKitGame::Ask(const std::string& placement, CPAdFormat format) {
    // With the kit off the request is dropped and no event is raised, so a caller must not count
    // on creativeFailed to end its wait.
    if (!enabled()) return;
    m_kit.AskCreative(placement, format);
}

void CPKitGame::CPKitInitialized() {
    m_initialized = true;
    engine::log::Info("Cross-promotion kit initialised");
    readinessChanged.Invoke();
}

void CPKitGame::CPKitFailedInitialized() {
    m_failed = true;
    engine::log::Warning("Cross-promotion kit failed to initialise; no creatives this session");
    readinessChanged.Invoke();
}

// The ready callbacks pass no placement or format on; a subscriber has to call Ready again for the
// creative it wants.
void CPKitGame::InterstitialReady() { readinessChanged.Invoke(); }
void CPKitGame::SquareVideoReady() { readinessChanged.Invoke(); }
void CPKitGame::NativeAdReady() { readinessChanged.Invoke(); }
void CPKitGame::InterstitialStart() { ++m_interstitials; }
void CPKitGame::InterstitialShown() {}
void CPKitGame::SquareVideoReceived(std::shared_ptr<CPDisplaySquare> info) { squareReceived.Invoke(info); }
void CPKitGame::NativeAdReceived(std::shared_ptr<CPDisplayNative> info) { nativeReceived.Invoke(info); }
// Failures of the three formats share one event, and the first argument tells them apart.
void CPKitGame::InterstitialFailed(const std::string& p) { creativeFailed.Invoke(CPAdFormat::interstitial, p); }
void CPKitGame::SquareVideoFailed(const std::string& p) { creativeFailed.Invoke(CPAdFormat::square, p); }
void CPKitGame::NativeAdFailed(const std::string& p) { creativeFailed.Invoke(CPAdFormat::native, p); }

// ---- demo ----

void CPDemo::RegisterOptions() {
    engine::Options::Register("--cp-demo", "",
                              "start the cross-promotion kit at launch and show each creative once (needs "
                              "--set useCPKit=true and a server address)",
                              [](std::string_view) {
                                  requested = true;
                                  return true;
                              });
}

void CPDemo::StartIfRequested() {
    if (!requested) return;
    // Cleared at once so that another call does not create a second demo object.
    requested = false;
    engine::GameObject* go = engine::GameObject::Create("CPDemo");
    // Keeps the object, and with it the running coroutine, through scene changes.
    engine::DontDestroyOnLoad(go);
    go->AddComponent<CPDemo>();
}

void CPDemo::Start() { StartCoroutine(Run()); }

engine::Routine CPDemo::Run() {
    auto log = [](const std::string& s) {
        char at[32];
        std::snprintf(at, sizeof at, " (at %.2f s)", engine::Time::timeAsDouble());
        engine::log::Info("CP demo: " + s + at);
    };
    // One deadline serves all the polling loops below. If the demo starts at 5 s, they stop at 65
    // s, however long the earlier steps took.
    const double giveUp = engine::Time::realtimeSinceStartup() + 60;
    auto late = [&] { return engine::Time::realtimeSinceStartup() > giveUp; };
    CPKitGame* game = CPKitGame::Instance();
    if (!game) {
        engine::log::Warning("CP demo: the cross-promotion kit is off (--set useCPKit=true)");
        co_return;
    }
    // The kit and every format's media, and the main scene with its interface.
    auto allReady = [game] {
        // A failed kit counts as ready so that the loop need not run to the deadline; the check
        // after the loop then separates failure from success.
        return game->failed() || (game->Ready(std::string(CPStandardPlacements::GameEnd), CPAdFormat::interstitial) &&
                                  game->Ready(std::string(CPStandardPlacements::Homescreen), CPAdFormat::square) &&
                                  game->Ready(std::string(CPStandardPlacements::Homescreen), CPAdFormat::native));
    };
    while (!allReady() || !FindButton(kSettingsButton)) {
        if (late()) {
            engine::log::Warning("CP demo: the kit's creatives were not all ready within 60 s");
            co_return;
        }
        co_await engine::WaitRealSeconds{0.1f};
    }
    if (game->failed()) {
        engine::log::Warning("CP demo: the kit failed to load its campaign");
        co_return;
    }

    log("showing the interstitial");
    game->Ask(std::string(CPStandardPlacements::GameEnd), CPAdFormat::interstitial);
    while (!FindButton(kInterCloseButton) && !late()) co_await engine::NextFrame{};
    log("the interstitial's close button is showing");
    co_await engine::WaitSeconds{1.f};
    // Looked up again because the button may have gone during the wait. After a timeout the lookup
    // gives null, the press is skipped and the demo goes on to the next creative.
    if (engine::ui::Button* close = FindButton(kInterCloseButton)) close->Press();

    log("showing the square creative through More games, in the settings");
    co_await engine::WaitSeconds{0.5f};
    // The More games entry is reached by opening the settings panel first, so this press must come
    // before the wait for that button.
    if (engine::ui::Button* settings = FindButton(kSettingsButton)) settings->Press();
    while (!FindButton(kMoreGamesButton) && !late()) co_await engine::NextFrame{};
    co_await engine::WaitSeconds{0.5f};
    if (engine::ui::Button* more = FindButton(kMoreGamesButton)) more->Press();
    co_await engine::WaitSeconds{3.f};
    if (engine::ui::Button* close = FindButton(kTileCloseButton)) close->Press();
    co_await engine::WaitSeconds{0.5f};
    if (engine::ui::Button* back = FindButton(kSettingsBackButton)) back->Press();

    log("showing the native creative");
    co_await engine::WaitSeconds{0.5f};
    game->Ask(std::string(CPStandardPlacements::Homescreen), CPAdFormat::native);
    co_await engine::WaitSeconds{3.f};
    if (engine::ui::Button* close = FindButton(kTileCloseButton)) close->Press();

    // The bundle is fetched afresh, since several seconds have passed and it, or its promotion
    // manager, may not be there.
    if (SDKBundleManager* bundle = SDKBundleManager::Instance(); bundle && bundle->crossPromoManager)
        log(bundle->crossPromoManager->SaveCrosspromotion() ? "saved the kit's state" : "nothing to save");
}

}  // namespace SDKBundle
