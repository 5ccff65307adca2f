// `ApplicationManager`: the one application-wide component. Created in the
// start-up scene, it survives every scene change and owns the configuration,
// the game assets and the player data. It runs the loading sequence (remote
// tuning, attribution, ads, session count, settings, frame rate, UTC
// bookkeeping), keeps launch/resume/quit times and the time spent away,
// debounces saves, credits and debits coins, advances the jackpot gauge,
// decides whether an interstitial or a rewarded video may be shown, polls the
// rewarded-video availability and records pause, resume and quit.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/AppServices.h"
#include "core/BigInteger.h"
#include "core/Culture.h"
#include "core/RunState.h"
#include "data/GameAssets.h"
#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "data/Language.h"
#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "ui/ASceneManager.h"

namespace Game {

class VeltraneRemoteData;

class ApplicationManager : public engine::Component {
public:
    // What the ad gates read from the ads layer. Empty entries fall back to
    // Game::AdsManager; tests put their own timers and readiness here.
    struct AdQueries {
        std::function<float()> timeSinceLastInterstitial;
        std::function<float()> timeSinceLastRewardedVideo;
        std::function<bool()> isInterstitialReady;
        std::function<bool()> isRewardedVideoAvailable;
        std::function<void()> initializeAds;
    };
    static AdQueries& adQueries() { return run().adQueries; }

    // The configuration is handed over by the scene builder; the player data
    // is created here and wired to it.
    ApplicationManager();
    explicit ApplicationManager(GameConfig config);
    ~ApplicationManager() override;

    // ---- Set up with the component ----
    GameConfig m_gameConfig;
    GameAssets m_gameAssets;
    std::unique_ptr<GameDatas> m_gameDatas;
    engine::Template m_ratingPromptTemplate;  // handed to the rating prompt at start-up
    engine::Ref<VeltraneRemoteData> m_veltraneRemoteDatas;

    // The services this manager offers the layers below it; a scene adds
    // its own popup state.
    AppServices m_services;
    Services services(IPopupState* popups = nullptr) { return m_services.services(popups); }

    // ---- Instance state ----
    bool m_veltraneDataLoaded = false;
    bool lastRewardedVideoAvailable = false;

    // ---- Class-wide state ----
    // One copy per game run (core::RunState), not per process: a new run
    // starts from these initial values.
    struct RunData {
        engine::Ref<ApplicationManager> singleton;
        bool isMapPanelOpen = false;
        bool canTakeOfflineEarning = true;
        bool oeNeedToBeClaimed = false;
        // Seconds between the last recorded quit and the last launch or
        // resume; never negative, even when the device clock was set back.
        int64_t timeSinceLastAppQuit = 0;
        core::BigInteger xpMax;
        float m_timeBeforeSave = 0;
        Culture currentCulture;
        bool utcInitialized = false;
        uint32_t utcLaunchTime = 0;
        // The latest UTC time the bookkeeping has seen this run (launch,
        // resume, quit); quit times never go below it.
        uint32_t latestUtcSeen = 0;
        // The time scale the game ran at before the window went to the
        // background; empty while it runs.
        std::optional<float> scaleBeforePause;
        AdQueries adQueries;
        engine::Event<> onCoinsChange;
        engine::Event<> onUTCTimeUpdated;
        engine::Event<bool> onRewardedVideoAvailabilityChange;
    };
    static RunData& run() { return core::CurrentRun<RunData>(); }

    static bool& isMapPanelOpen() { return run().isMapPanelOpen; }
    static bool& canTakeOfflineEarning() { return run().canTakeOfflineEarning; }
    static bool& oeNeedToBeClaimed() { return run().oeNeedToBeClaimed; }
    static int64_t& timeSinceLastAppQuit() { return run().timeSinceLastAppQuit; }
    static core::BigInteger& xpMax() { return run().xpMax; }
    static Culture& currentCulture() { return run().currentCulture; }
    static bool& utcInitialized() { return run().utcInitialized; }
    static uint32_t& utcLaunchTime() { return run().utcLaunchTime; }

    // ---- Class-wide events ----
    static engine::Event<>& onCoinsChange() { return run().onCoinsChange; }
    static engine::Event<>& onUTCTimeUpdated() { return run().onUTCTimeUpdated; }
    static engine::Event<bool>& onRewardedVideoAvailabilityChange() { return run().onRewardedVideoAvailabilityChange; }

    // ---- Class-wide accessors ----
    static ApplicationManager* singleton() { return run().singleton.get(); }
    static bool isInitialized() { return static_cast<bool>(run().singleton); }
    static GameDatas* datas();
    static GameConfig* config();
    static GameAssets* assets();
    static bool isAdsEnabled();
    static bool isAnalyticsEnabled();
    static bool isFacebookEnabled();
    static Types::Language language();
    static void language(Types::Language value);
    static uint32_t utcTime();
    static bool canWatchInterstitial();
    static bool canWatchRewardedVideo();
    // Hours since the first launch (0 before UTC bookkeeping ran).
    static double GetTimeSinceFirstLaunchHours();

    // ---- Operations ----
    static void AddCoins(const core::BigInteger& value);
    static void RemoveCoins(const core::BigInteger& value);
    static void JackpotProgress(const core::BigInteger& coinGain);
    static core::BigInteger GetIncome();
    static void SaveGameDatas();
    void LoadScene(Scene::ASceneManager::Scene scene);
    void LoadScene(std::string_view name);
    static void Quit();
    static void MuteSound();
    static void UnMuteSound();
    static void CheckCulture();
    engine::Routine ContinueLoading();

    // Bookkeeping steps, public for the scene and tests.
    void CheckAppLaunchTimes();
    void CheckAppFocusTimes();
    void SetupOffineEarningValues();
    void CheckRVCount();
    void OnVeltraneDatasLoaded();

    // Engine hooks.
    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    engine::Routine Load();
    engine::Routine RewardedVideoAvailabilityPoll();
    engine::Routine LoadSceneAsyncRoutine(std::string name);
    void WireLayers();
    void UnwireLayers();

    bool m_duplicate = false;
    // Real seconds since the debounced save last wrote; changed data is saved
    // at least this often.
    static constexpr float kMaxUnsavedSeconds = 30.f;
    float m_sinceLastSave = 0;
    bool m_pollStarted = false;
    engine::SubscriptionBag m_subscriptions;
    engine::Subscription m_veltraneSubscription;
};

}  // namespace Game
