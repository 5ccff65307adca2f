// The application manager: creation, loading sequence, UTC bookkeeping,
// debounced saves, coins and jackpot, ad gates and the availability poll,
// pause/resume/quit, and the wiring of the other layers to its state.
#include "app/ApplicationManager.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "ads/AdsManager.h"
#include "app/LoadingScreen.h"
#include "app/RatingPrompt.h"
#include "app/VeltraneRemoteData.h"
#include "data/Settings.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/net/Clock.h"
#include "engine/net/Reachability.h"
#include "game/Upgrade.h"
#include "sdk/AnalyticsManager.h"
#include "sdk/SDKBundleManager.h"
#include "ui/Localization.h"
#include "ui/SystemLanguage.h"

namespace Game {

namespace {

using SDKBundle::AnalyticsManager;
using UI::LoadingScreen;

constexpr int64_t kSecondsPerDay = 86400;

// Days since 1970-01-01 (UTC): comparing these, unlike days of the year, also
// counts a launch on the 1st of January after one on the 31st of December as
// the next day.
int64_t UtcDay(uint32_t utcSeconds) { return static_cast<int64_t>(utcSeconds) / kSecondsPerDay; }

std::string SettingOrEmpty(std::string_view name) {
    try {
        return Settings::GetString(name);
    } catch (const std::exception& e) {
        engine::log::Warning(std::string("ApplicationManager : setting ") + std::string(name) +
                             " unavailable: " + e.what());
        return {};
    }
}

}  // namespace

ApplicationManager::ApplicationManager() : ApplicationManager(GameConfig{}) {}

ApplicationManager::ApplicationManager(GameConfig config) : m_gameConfig(std::move(config)) {
    GameDatasServices services;
    services.requestSave = [] { ApplicationManager::SaveGameDatas(); };
    services.addVehicleGains = [] { Upgrade::AddVehicleGains(); };
    services.maxFarmCount = [this] { return m_gameConfig.game.maxFarmCount; };
    services.getMaxFarmCount = [this] { return m_gameConfig.GetMaxFarmCount(); };
    services.getFarmUnlockLevel = [this](int32_t farm) { return m_gameConfig.GetFarmUnlockLevel(farm); };
    services.boosterTimer = [this](Boosters::BoosterType type) {
        const auto& timers = m_gameConfig.game.boosterTimer;
        const auto i = static_cast<size_t>(type);
        return i < timers.size() ? timers[i] : 0.0f;
    };
    services.setMixerFloat = [this](std::string_view parameter, float db) {
        if (m_gameAssets.audioMixer) m_gameAssets.audioMixer->SetFloat(parameter, db);
    };
    // The stored language is applied while the start-up scene loads, long
    // before the main interface exists, so the tables load on first use.
    // Until a stored choice replaces it, the tables speak the device's
    // language, which is what a first start keeps.
    static constexpr auto ensureTables = [] {
        if (UI::Localization::loaded()) return;
        UI::Localization::Load();
        UI::Localization::SetCurrentLanguage(UI::SystemLanguage());
    };
    services.currentLanguage = [] {
        ensureTables();
        return UI::Localization::CurrentLanguage();
    };
    services.hasLanguage = [](std::string_view name) {
        ensureTables();
        return UI::Localization::HasLanguage(name);
    };
    services.setCurrentLanguage = [](std::string_view name) {
        ensureTables();
        UI::Localization::SetCurrentLanguage(name);
    };
    m_gameDatas = std::make_unique<GameDatas>(std::move(services));
}

ApplicationManager::~ApplicationManager() = default;

// ---- Accessors ----

GameDatas* ApplicationManager::datas() {
    ApplicationManager* s = singleton();
    return s ? s->m_gameDatas.get() : nullptr;
}

GameConfig* ApplicationManager::config() {
    ApplicationManager* s = singleton();
    return s ? &s->m_gameConfig : nullptr;
}

GameAssets* ApplicationManager::assets() {
    ApplicationManager* s = singleton();
    return s ? &s->m_gameAssets : nullptr;
}

bool ApplicationManager::isAdsEnabled() {
    const GameConfig* c = config();
    return c && c->application.enableAds;
}

bool ApplicationManager::isAnalyticsEnabled() {
    const GameConfig* c = config();
    return c && c->application.enableAnalytics;
}

bool ApplicationManager::isFacebookEnabled() {
    const GameConfig* c = config();
    return c && c->application.enableFacebook;
}

Types::Language ApplicationManager::language() {
    GameDatas* d = datas();
    return d ? d->language() : Types::Language::English;
}

void ApplicationManager::language(Types::Language value) {
    if (GameDatas* d = datas()) d->language(value);
}

uint32_t ApplicationManager::utcTime() {
    const int64_t now = engine::Clock::UtcNowSeconds();
    return static_cast<uint32_t>(std::clamp<int64_t>(now, 0, std::numeric_limits<uint32_t>::max()));
}

double ApplicationManager::GetTimeSinceFirstLaunchHours() {
    GameDatas* d = datas();
    if (!d || !run().utcInitialized) return 0;
    const uint32_t now = utcTime();
    const uint32_t first = d->firstApplicationLaunchTime();
    if (first == 0 || now <= first) return 0;
    return static_cast<double>(now - first) / 3600.0;
}

bool ApplicationManager::canWatchInterstitial() {
    if (!isAdsEnabled() || !engine::Reachability::IsReachable()) return false;
    GameDatas* d = datas();
    const GameConfig* c = config();
    if (!d || !c) return false;
    const AdsSettings& ads = c->ads;
    if (static_cast<int64_t>(d->lifetimeCollect()) <= ads.lifetimeCollectBeforeInterstitial) return false;

    const AdQueries& q = adQueries();
    const float sinceRewarded =
        q.timeSinceLastRewardedVideo ? q.timeSinceLastRewardedVideo() : Game::AdsManager::timeSinceLastRewardedVideo();
    if (sinceRewarded > 0 && sinceRewarded < ads.delayBetweenInterstitials) return false;

    const float t =
        q.timeSinceLastInterstitial ? q.timeSinceLastInterstitial() : Game::AdsManager::timeSinceLastInterstitial();
    if (t > 0) {
        if (t < ads.delayBetweenInterstitials) return false;
        if (ads.isFirstInterstitial && t < ads.delayFirstInterstitial) return false;
    } else if (t < 0) {
        if (engine::Time::realtimeSinceStartup() < ads.delayFirstInterstitial) return false;
    }
    return q.isInterstitialReady ? q.isInterstitialReady() : Game::AdsManager::isInterstitialReady();
}

bool ApplicationManager::canWatchRewardedVideo() {
    if (!isAdsEnabled() || !engine::Reachability::IsReachable()) return false;
    const AdQueries& q = adQueries();
    return q.isRewardedVideoAvailable ? q.isRewardedVideoAvailable() : Game::AdsManager::isRewardedVideoAvailable();
}

// ---- Operations ----

void ApplicationManager::AddCoins(const core::BigInteger& value) {
    if (GameDatas* d = datas()) d->coins(d->coins() + value);
    JackpotProgress(value);
    SaveGameDatas();
    run().onCoinsChange.Invoke();
}

void ApplicationManager::RemoveCoins(const core::BigInteger& value) {
    if (GameDatas* d = datas()) d->coins(d->coins() - value);
    SaveGameDatas();
    run().onCoinsChange.Invoke();
}

void ApplicationManager::JackpotProgress(const core::BigInteger& coinGain) {
    GameDatas* d = datas();
    if (!d) return;
    if (d->jackpotProgress() <= 0) {
        try {
            d->nextJackpot(GetIncome() * core::BigInteger(int64_t{500}));
        } catch (const std::exception& e) {
            // Before the economy has its tables there is no income to aim at.
            engine::log::Warning(std::string("JackpotProgress : ") + e.what());
            d->nextJackpot(core::BigInteger());
        }
    }
    if (d->jackpotProgress() >= 1) return;
    // With no income yet the target would be 0; the gauge then waits for a
    // target instead of dividing by zero.
    if (d->nextJackpot() <= core::BigInteger(int64_t{0})) {
        engine::log::Warning("JackpotProgress : no jackpot target (no income yet)");
        return;
    }
    const core::BigInteger steps = (coinGain * core::BigInteger(int64_t{1000})) / d->nextJackpot();
    d->jackpotProgress(d->jackpotProgress() + steps.ToFloat() / 1000.0f);
}

core::BigInteger ApplicationManager::GetIncome() {
    core::BigInteger income;
    GameDatas* d = datas();
    if (!d) return income;
    const int32_t unlocked = d->UnlockedFarmCount();
    for (int32_t i = 0; i < unlocked; ++i) income += Upgrade::GetFarmIncome(i);
    return income;
}

// The countdown starts at the first request and is not pushed back by later
// ones: a steady stream of changes (a busy station) is then written once a
// second instead of never, and a kill loses at most the last second.
void ApplicationManager::SaveGameDatas() {
    if (run().m_timeBeforeSave <= 0) run().m_timeBeforeSave = 1.0f;
}

void ApplicationManager::LoadScene(Scene::ASceneManager::Scene scene) {
    LoadScene(Scene::ASceneManager::SceneName(scene));
}

void ApplicationManager::LoadScene(std::string_view name) {
    SaveGameDatas();
    LoadingScreen::Show("");
    StartCoroutine(LoadSceneAsyncRoutine(std::string(name)));
}

engine::Routine ApplicationManager::LoadSceneAsyncRoutine(std::string name) {
    engine::log::Info("ApplicationManager : loading scene " + name);
    engine::AsyncOperation* op = engine::SceneManager::LoadSceneAsync(name);
    if (!op) co_return;
    co_await *op;
    if (op->failed) engine::log::Error("ApplicationManager : scene " + name + " could not be loaded");
}

void ApplicationManager::Quit() {
    // A phone game goes to the background and the system ends it. A desktop
    // game left running in the background keeps its save open, and the
    // player who starts it again meets the other copy: it ends, saving on
    // the way out (OnApplicationQuit).
    if (engine::Application::platform() == "desktop")
        engine::Application::Quit();
    else
        engine::Application::Minimize();
}

void ApplicationManager::MuteSound() {
    if (GameAssets* a = assets(); a && a->audioMixer) a->audioMixer->SetFloat("Master", engine::AudioMixer::kSilentDb);
}

void ApplicationManager::UnMuteSound() {
    GameAssets* a = assets();
    if (!a || !a->audioMixer) return;
    GameDatas* d = datas();
    const bool sound = d && d->isSoundActive();
    a->audioMixer->SetFloat("Master", sound ? 0.0f : engine::AudioMixer::kSilentDb);
}

void ApplicationManager::CheckCulture() {
    for (const Culture& culture : Culture::SpecificCultures()) {
        if (culture.englishName().find("English") != std::string::npos) {
            run().currentCulture = culture;
            Culture::SetCurrent(culture);
            return;
        }
    }
}

// ---- Loading sequence ----

engine::Routine ApplicationManager::ContinueLoading() { co_await Load(); }

engine::Routine ApplicationManager::Load() {
    engine::log::Info("ApplicationManager : loading started");
    AnalyticsManager::NewDesignEvent("game_start", 1, 1, 0, 1);

    if (VeltraneRemoteData* remote = m_veltraneRemoteDatas.get()) {
        engine::log::Info("ApplicationManager : remote tuning requested");
        remote->RetrieveData();
    } else {
        engine::log::Warning("ApplicationManager : no remote tuning loader, configuration defaults kept");
        m_veltraneDataLoaded = true;
    }
    while (!m_veltraneDataLoaded) co_await engine::NextFrame{};
    engine::log::Info("ApplicationManager : remote tuning applied");

    RatingPrompt::Main().Initialize(m_ratingPromptTemplate);

    if (SDKBundle::SDKBundleManager* bundle = SDKBundle::SDKBundleManager::Instance();
        bundle && bundle->appsFlyerManager) {
        bundle->appsFlyerManager->Init(SettingOrEmpty("attributionDevKey"), SettingOrEmpty("androidAppId"),
                                       SettingOrEmpty("iosAppId"));
    } else {
        engine::log::Warning("ApplicationManager : no SDK bundle, attribution not started");
    }

    if (isAdsEnabled()) {
        if (adQueries().initializeAds)
            adQueries().initializeAds();
        else
            Game::AdsManager::Initialize();
        if (!m_pollStarted) {
            m_pollStarted = true;
            StartCoroutine(RewardedVideoAvailabilityPoll());
        }
        engine::log::Info("ApplicationManager : ads initialized");
    }

    GameDatas& d = *m_gameDatas;
    d.sessionCount(d.sessionCount() + 1);
    if (d.sessionCount() < 2) AnalyticsManager::NewDesignEvent("world_unlock", "world number", 1, true, true);

    d.LoadSettings();

    // The renderer always presents on every vertical sync, and the game has no
    // physics step to match to the frame rate: the target is all there is to set.
    const int fps = m_gameConfig.application.targetFrameRate > 0 ? m_gameConfig.application.targetFrameRate : 60;
    engine::Time::SetTargetFrameRate(fps);

    if (engine::Reachability::IsReachable()) {
        CheckAppLaunchTimes();
    } else {
        engine::log::Info("ApplicationManager : offline, time bookkeeping off for this run");
    }
    engine::log::Info("ApplicationManager : loading finished");
}

engine::Routine ApplicationManager::RewardedVideoAvailabilityPoll() {
    for (;;) {
        const bool available = canWatchRewardedVideo();
        if (available != lastRewardedVideoAvailable) {
            lastRewardedVideoAvailable = available;
            run().onRewardedVideoAvailabilityChange.Invoke(available);
        }
        co_await engine::WaitSeconds{1.0f};
    }
}

// ---- UTC bookkeeping ----

void ApplicationManager::CheckAppLaunchTimes() {
    GameDatas& d = *m_gameDatas;
    const uint32_t now = utcTime();
    if (d.firstApplicationLaunchTime() == 0) d.firstApplicationLaunchTime(now);
    run().utcLaunchTime = now;

    const int64_t gap = UtcDay(now) - UtcDay(d.lastApplicationLaunchTime());
    if (gap == 1)
        d.consecutiveDaysLaunches(d.consecutiveDaysLaunches() + 1);
    else if (gap >= 2)
        d.consecutiveDaysLaunches(1);

    // Time away runs from the latest moment the game has seen, so a clock set
    // back and then forward again never pays for the same hours twice; a
    // clock set back gives no time away, not a wrap.
    const uint32_t lastQuit = d.lastApplicationQuitTime();
    const uint32_t seen = std::max(lastQuit, d.lastApplicationLaunchTime());
    run().timeSinceLastAppQuit = (lastQuit != 0 && now > seen) ? static_cast<int64_t>(now - seen) : 0;
    run().latestUtcSeen = std::max(now, seen);
    run().utcInitialized = true;
    CheckRVCount();
}

void ApplicationManager::CheckAppFocusTimes() {
    GameDatas& d = *m_gameDatas;
    const uint32_t now = utcTime();
    const uint32_t lastQuit = d.lastApplicationQuitTime();
    const uint32_t seen = std::max({lastQuit, run().latestUtcSeen, d.lastApplicationLaunchTime()});
    d.lastApplicationLaunchTime(std::max(now, seen));
    // No quit recorded yet means no time away (not 55 years of it).
    run().timeSinceLastAppQuit = (lastQuit != 0 && now > seen) ? static_cast<int64_t>(now - seen) : 0;
    run().latestUtcSeen = std::max(now, seen);
    run().onUTCTimeUpdated.Invoke();
}

void ApplicationManager::SetupOffineEarningValues() {
    if (!run().utcInitialized) return;
    run().canTakeOfflineEarning = true;
    // Never backwards: a quit under a clock set back keeps the latest time
    // already seen, so the hours in between are not counted as time away.
    const uint32_t quit = std::max({utcTime(), run().latestUtcSeen, m_gameDatas->lastApplicationQuitTime()});
    run().latestUtcSeen = quit;
    m_gameDatas->lastApplicationQuitTime(quit);
    m_gameDatas->SaveDatas();
}

void ApplicationManager::CheckRVCount() {
    if (!run().utcInitialized) return;
    GameDatas& d = *m_gameDatas;
    const uint32_t now = utcTime();
    const uint32_t first = d.firstApplicationLaunchTime();
    const double hours = now > first ? static_cast<double>(now - first) / 3600.0 : 0.0;
    if (hours > 48 && !d.rvCount48sent()) {
        AnalyticsManager::NewDesignEvent("rvs_first_48h", "rvs", static_cast<int32_t>(d.lifetimeRewardedShown()), true,
                                         true);
        d.rvCount48sent(true);
    }
    if (hours > 72 && !d.rvCount72sent()) {
        AnalyticsManager::NewDesignEvent("rvs_first_72h", "rvs", static_cast<int32_t>(d.lifetimeRewardedShown()), true,
                                         true);
        d.rvCount72sent(true);
    }
}

void ApplicationManager::OnVeltraneDatasLoaded() { m_veltraneDataLoaded = true; }

// ---- Engine hooks ----

void ApplicationManager::Awake() {
    if (run().singleton && run().singleton.get() != this) {
        m_duplicate = true;
        engine::log::Info("ApplicationManager : an instance exists already, this one is destroyed");
        engine::Destroy(gameObject());
        return;
    }
    run().singleton = engine::Ref<ApplicationManager>(this);
    engine::DontDestroyOnLoad(gameObject());

    m_subscriptions.Add(Scene::ASceneManager::onSceneReady.Subscribe([] { LoadingScreen::Hide(); }));

    LoadingScreen::ShowSplashScreen();
    LoadingScreen::HideSplashScreen();

    CheckCulture();
    m_gameConfig.Inititialize();

    if (!m_veltraneRemoteDatas) {
        m_veltraneRemoteDatas = engine::Ref<VeltraneRemoteData>(GetComponent<VeltraneRemoteData>());
    }
    if (VeltraneRemoteData* remote = m_veltraneRemoteDatas.get()) {
        if (!remote->config) remote->config = &m_gameConfig;
        m_veltraneSubscription = remote->onDataLoaded.Subscribe([this] { OnVeltraneDatasLoaded(); });
    }
    WireLayers();
}

void ApplicationManager::Update() {
    if (m_duplicate) return;
    const float dt = engine::Time::unscaledDeltaTime();
    // Income, experience and level-ups change the data every frame without
    // asking for a save; a crash must not take more than half a minute of
    // them. The request goes through the same debounce as every other save.
    m_sinceLastSave += dt;
    if (run().m_timeBeforeSave <= 0 && m_sinceLastSave >= kMaxUnsavedSeconds && m_gameDatas->dirty) SaveGameDatas();
    if (run().m_timeBeforeSave <= 0) return;
    run().m_timeBeforeSave -= dt;
    if (run().m_timeBeforeSave <= 0) {
        run().m_timeBeforeSave = 0;
        m_gameDatas->SaveDatas();
        m_sinceLastSave = 0;
    }
}

void ApplicationManager::OnApplicationPause(bool paused) {
    if (m_duplicate) return;
    engine::log::Info(std::string("OnApplicationPause : ") + (paused ? "True" : "False"));
    // A window minimised or left for another keeps quiet and still: the time
    // away is paid as offline earnings on return, as on a phone.
    if (paused) {
        if (!run().scaleBeforePause) run().scaleBeforePause = engine::Time::timeScale();
        engine::Time::SetTimeScale(0);
        MuteSound();
    } else {
        if (run().scaleBeforePause) engine::Time::SetTimeScale(*run().scaleBeforePause);
        run().scaleBeforePause.reset();
        UnMuteSound();
    }
    if (paused) {
        AnalyticsManager::NewDesignEvent("game_end", 1, 1, 0, 1);
        if (!run().oeNeedToBeClaimed) SetupOffineEarningValues();
        CheckRVCount();
        m_gameDatas->SaveDatas();
    } else {
        AnalyticsManager::NewDesignEvent("game_start", 1, 1, 0, 1);
        if (run().utcInitialized) CheckAppFocusTimes();
        CheckRVCount();
        m_gameDatas->SaveDatas();
    }
}

void ApplicationManager::OnApplicationQuit() {
    if (m_duplicate) return;
    AnalyticsManager::NewDesignEvent("game_end", 1, 1, 0, 1);
    if (!run().oeNeedToBeClaimed) SetupOffineEarningValues();
    CheckRVCount();
    m_gameDatas->SaveDatas();
}

void ApplicationManager::OnDestroy() {
    if (m_duplicate) return;
    m_veltraneSubscription.Reset();
    m_subscriptions.Clear();
    m_gameDatas->SaveDatas();
    UnwireLayers();
    if (run().singleton.get() == this || !run().singleton) run().singleton.reset();
}

// ---- Wiring of the layers below to this manager ----

void ApplicationManager::WireLayers() {
    Upgrade::SetLevelSource(m_gameDatas.get());
    Game::AdsManager::SetHost(&m_services);
    AnalyticsManager::UseConfig(&m_gameConfig);
}

void ApplicationManager::UnwireLayers() {
    if (&Upgrade::levelSource() == m_gameDatas.get()) Upgrade::SetLevelSource(nullptr);
    if (Game::AdsManager::host() == &m_services) Game::AdsManager::SetHost(nullptr);
    if (AnalyticsManager::usedConfig() == &m_gameConfig) AnalyticsManager::UseConfig(nullptr);
}

}  // namespace Game
