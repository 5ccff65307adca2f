// The application manager under the deterministic clock and a settable UTC
// clock: launch bookkeeping (first launch, next day, gaps, offline, a clock
// set back), pause and quit times, the interstitial and rewarded gates, the
// jackpot gauge, the debounced save, the availability poll and the single
// instance.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ApplicationManager.h"
#include "app/LoadingScreen.h"
#include "core/BigInteger.h"
#include "core/RunState.h"
#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/fx/AudioMixer.h"
#include "engine/net/Clock.h"
#include "engine/net/Reachability.h"
#include "game/Upgrade.h"

namespace {

using core::BigInteger;
using Game::ApplicationManager;

constexpr int64_t kDay = 86400;
// Noon leaves twelve hours of the same day on either side: 13 hours later is 01:00 on the next
// calendar day, although less than 24 hours have passed.
constexpr int64_t kT0 = 1710072000;  // 2024-03-10 12:00:00 UTC

BigInteger Big(int64_t v) { return BigInteger(v); }

// Each test gets a fresh world, run state, clock and network override. The ad layer is played by
// plain fields that a test may change at any moment, and log lines are collected so that a test
// can count the events the manager reports.
class AppManagerTest : public ::testing::Test {
protected:
    // A new game run, as a new start of the game would have; the one before
    // ends after its objects are gone.
    void NewRun() {
        m_run.reset();
        m_run.emplace();
    }
    // Optional so that the fixture can end the run state at a chosen point, after the world whose
    // objects may still use it, instead of only when the fixture itself is destroyed.
    std::optional<core::RunState> m_run;

    void SetUp() override {
        // The world goes first and the run state second; TearDown keeps the same order.
        engine::Engine::StartFreshWorld();
        NewRun();
        // Must be set before Create(), which reads the configuration from the content folder.
        engine::Paths::SetContentPath(TOLLWAY_CONTENT_DIR);
        engine::Clock::SetForTests(kT0);
        engine::Reachability::SetOverrideForTests(true);
        // The sink gets a view of the text, so each line is copied into a string. The lambda holds
        // this fixture, which is why TearDown has to remove the sink.
        m_sink = engine::log::AddSink([this](engine::log::Level, std::string_view text) { logs.emplace_back(text); });
    }
    void TearDown() override {
        engine::log::RemoveSink(m_sink);
        engine::Engine::StartFreshWorld();
        m_run.reset();
        // The clock and network overrides are set through static calls and outlive the fixture, so
        // they are lifted here to keep them from reaching the next test.
        engine::Clock::SetForTests(std::nullopt);
        engine::Reachability::SetOverrideForTests(std::nullopt);
        engine::AudioMixer::Main().Reset();
    }

    // A manager with the content's configuration, ads on, a ready ad layer
    // whose timers the test sets, and the player data loaded.
    ApplicationManager* Create() {
        // Loaded into a local copy because the ads switch must be changed before the manager takes
        // the configuration over.
        Game::GameConfig config = Game::GameConfig::LoadFromContent();
        config.application.enableAds = true;
        auto* app = engine::GameObject::Create("App")->AddComponent<ApplicationManager>(std::move(config));
        // The queries are reached through the class, not through this manager. The lambdas read
        // the fixture's fields at each call, so a test that assigns a field changes the next
        // answer without setting the query again.
        auto& q = ApplicationManager::adQueries();
        q.timeSinceLastInterstitial = [this] { return sinceInterstitial; };
        q.timeSinceLastRewardedVideo = [this] { return sinceRewarded; };
        q.isInterstitialReady = [this] { return interstitialReady; };
        q.isRewardedVideoAvailable = [this] { return rewardedAvailable; };
        q.initializeAds = [] {};
        // Loaded here so that a test can work on the player data without running the loading
        // sequence, as the jackpot and save tests do.
        app->m_gameDatas->LoadDatas();
        return app;
    }

    // Runs the loading sequence to its end.
    void RunLoad(ApplicationManager* app) {
        // Cleared for each load: Relaunch() loads a second time within one test, and a flag left
        // true would end the wait before the first step.
        done = false;
        app->StartCoroutine(Wrap(app));
        // The bound turns a load that never finishes into a failed test instead of an endless
        // loop. The fatal assertion below needs a function returning void and leaves only this
        // helper, not the test that called it.
        for (int i = 0; i < 20 && !done; ++i) engine::Engine::Get().Step();
        ASSERT_TRUE(done);
    }
    // Awaits the manager's loading routine and then raises the flag that RunLoad() polls between
    // steps, since the end of a coroutine is not otherwise visible there.
    engine::Routine Wrap(ApplicationManager* app) {
        co_await app->ContinueLoading();
        done = true;
    }

    // A fresh run: the manager and the class-wide state go, the files stay.
    ApplicationManager* Relaunch() {
        // Turning the isolated folder off lets the next manager find the save of the one before.
        // The clock override is left alone, so a test sets the time of the new launch before
        // calling Relaunch().
        engine::Engine::StartFreshWorld({.fixedStep = 1.0f / 60.0f, .seed = 12345, .isolatedDataFolder = false});
        NewRun();
        ApplicationManager* app = Create();
        RunLoad(app);
        return app;
    }

    // Counts lines, not occurrences: a line holding the text twice adds one. The lines gathered
    // since SetUp() all count, including those from before a Relaunch().
    int CountLogs(std::string_view needle) const {
        int n = 0;
        for (const auto& l : logs) n += l.find(needle) != std::string::npos;
        return n;
    }

    // A negative time stands for no such ad yet in this run. For interstitials it brings the delay
    // after start into play; for rewarded videos it puts nothing in the way.
    float sinceInterstitial = -1;
    float sinceRewarded = -1;
    bool interstitialReady = true;
    bool rewardedAvailable = false;
    bool done = false;
    std::vector<std::string> logs;

private:
    engine::log::SinkId m_sink{};
};

TEST_F(AppManagerTest, FirstLaunchOnline) {
    ApplicationManager* app = Create();
    RunLoad(app);
    const Game::GameDatas& d = *ApplicationManager::datas();
    EXPECT_TRUE(ApplicationManager::utcInitialized());
    EXPECT_EQ(d.firstApplicationLaunchTime(), static_cast<uint32_t>(kT0));
    EXPECT_EQ(ApplicationManager::utcLaunchTime(), static_cast<uint32_t>(kT0));
    // With no quit on record the time away is 0, not the whole span from time zero to the launch.
    EXPECT_EQ(ApplicationManager::timeSinceLastAppQuit(), 0);
    EXPECT_EQ(d.sessionCount(), 1u);
    EXPECT_EQ(d.consecutiveDaysLaunches(), 1u);
    EXPECT_EQ(CountLogs("world_unlock"), 1);
    EXPECT_EQ(engine::Time::targetFrameRate(), 60);
    // A position of 0 means that the name begins with "English"; a region may follow it.
    EXPECT_EQ(ApplicationManager::currentCulture().englishName().find("English"), 0u);
}

// The streak compares calendar days: the same day keeps it, the next day adds one, a longer gap
// starts again at 1, and a launch dated before the last resume leaves it as it was.
TEST_F(AppManagerTest, ConsecutiveDaysFollowTheLastResumeDay) {
    struct Case {
        const char* name;
        int64_t resumeOffset;  // last resume, relative to kT0
        int64_t launchOffset;  // this launch, relative to kT0
        uint32_t before;
        uint32_t expected;
    };
    // The new year case goes from 23:00 on 31 December to 01:00 on 1 January. The day of the year
    // drops from 365 to 1, yet the streak must grow from 2 to 3. Its offsets subtract kT0 because
    // the loop adds it back.
    const Case cases[] = {
        {"same day", 0, 3600, 4, 4},
        {"next calendar day, 13 h later", 0, 13 * 3600, 4, 5},
        {"two days later", 0, 2 * kDay, 4, 1},
        {"a week later", 0, 7 * kDay, 4, 1},
        {"new year's day after new year's eve", 1704067200 - 3600 - kT0, 1704067200 + 3600 - kT0, 2, 3},
        {"clock set back a day", 0, -kDay, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from its own world, run and manager, so that a streak written by one
        // case cannot carry over into the next.
        engine::Engine::StartFreshWorld();
        NewRun();
        ApplicationManager* app = Create();
        Game::GameDatas& d = *app->m_gameDatas;
        // A first launch time that is already set makes this a returning player. The last launch
        // time and the streak below are the state the load starts from, so they must be written
        // before RunLoad().
        d.firstApplicationLaunchTime(static_cast<uint32_t>(kT0 - 10 * kDay));
        d.lastApplicationLaunchTime(static_cast<uint32_t>(kT0 + c.resumeOffset));
        d.consecutiveDaysLaunches(c.before);
        engine::Clock::SetForTests(kT0 + c.launchOffset);
        RunLoad(app);
        EXPECT_EQ(d.consecutiveDaysLaunches(), c.expected);
        EXPECT_EQ(d.lastApplicationLaunchTime(), static_cast<uint32_t>(kT0 + c.resumeOffset));  // only resume writes it
    }
}

TEST_F(AppManagerTest, TimeAwayIsMeasuredFromTheRecordedQuitAndNeverNegative) {
    ApplicationManager* app = Create();
    RunLoad(app);
    engine::Engine::Get().SendApplicationQuit();
    EXPECT_EQ(ApplicationManager::datas()->lastApplicationQuitTime(), static_cast<uint32_t>(kT0));

    engine::Clock::SetForTests(kT0 + 5000);
    Relaunch();
    EXPECT_EQ(ApplicationManager::timeSinceLastAppQuit(), 5000);
    // The count goes on from 1 to 2 only if the quit saved the data and the new run read it back.
    EXPECT_EQ(ApplicationManager::datas()->sessionCount(), 2u);

    // Device clock set back before the quit: no time away, not a wrap-around.
    engine::Clock::SetForTests(kT0 - 3 * kDay);
    ApplicationManager* again = Relaunch();
    // Taking a quit time of kT0 from a clock three days earlier would give 4,294,708,096 in
    // unsigned 32-bit arithmetic, which would pay out as more than a century away.
    EXPECT_EQ(ApplicationManager::timeSinceLastAppQuit(), 0);

    // The same on resume.
    again->OnApplicationPause(true);
    engine::Clock::SetForTests(kT0 - 4 * kDay);
    int updates = 0;
    // Subscribed after the pause, so the one update counted below comes from the resume.
    auto sub = ApplicationManager::onUTCTimeUpdated().Subscribe([&] { ++updates; });
    again->OnApplicationPause(false);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(ApplicationManager::timeSinceLastAppQuit(), 0);
    // The times the game keeps never move back with the clock.
    EXPECT_GE(ApplicationManager::datas()->lastApplicationLaunchTime(), static_cast<uint32_t>(kT0));
    EXPECT_GE(ApplicationManager::datas()->lastApplicationQuitTime(), static_cast<uint32_t>(kT0));
}

TEST_F(AppManagerTest, ClockSetBackThenForwardCreditsOnlyTheRealTimeAway) {
    // Play at T, set the clock back 100,000 s and quit, then come back 600 s
    // after T by a correct clock: 600 s away, not 100,600.
    ApplicationManager* app = Create();
    RunLoad(app);
    engine::Clock::SetForTests(kT0 - 100000);
    engine::Engine::Get().SendApplicationQuit();
    // The clock reads kT0 - 100000 at this quit, but the recorded time stays at the later kT0. The
    // 600 seconds checked after the relaunch depend on that.
    EXPECT_EQ(ApplicationManager::datas()->lastApplicationQuitTime(), static_cast<uint32_t>(kT0)) << "never backwards";

    engine::Clock::SetForTests(kT0 + 600);
    ApplicationManager* again = Relaunch();
    EXPECT_EQ(ApplicationManager::timeSinceLastAppQuit(), 600);

    // The same through a pause under a clock set back, then a resume.
    engine::Clock::SetForTests(kT0 - 50000);
    again->OnApplicationPause(true);
    engine::Clock::SetForTests(kT0 + 900);
    again->OnApplicationPause(false);
    // The 300 seconds run from the relaunch at kT0 + 600 to kT0 + 900. The pause under the earlier
    // clock therefore recorded the latest time already seen, neither its own reading nor the old
    // quit at kT0, which would give 900.
    EXPECT_EQ(ApplicationManager::timeSinceLastAppQuit(), 300);
}

TEST_F(AppManagerTest, ChangedDataIsSavedAtLeastEveryThirtySecondsOfPlay) {
    ApplicationManager* app = Create();
    RunLoad(app);
    const std::string save = engine::Paths::persistentDataPath() + "/product.sav";
    ApplicationManager::SaveGameDatas();
    // The requested save is written about one second into these two, so roughly one second of the
    // half minute is already used when the loop starts.
    engine::Engine::Get().StepFor(2.f);  // a save now: the half minute starts here
    // With the file gone, its presence later proves a new write. The other save tests use the same
    // trick.
    std::filesystem::remove(save);
    // Earnings as the game manager makes them: the data changes, nobody asks to save.
    auto earn = [&] {
        Game::GameDatas& d = *ApplicationManager::datas();
        d.pendingCoins(d.pendingCoins() + core::BigInteger(5));
    };
    // About 29 seconds after the last write once this loop ends, just short of the limit.
    for (int i = 0; i < 28; ++i) {
        earn();
        engine::Engine::Get().StepFor(1.f);
    }
    EXPECT_FALSE(std::filesystem::exists(save)) << "no write while under half a minute";
    // Up to four seconds more, to about 33: room for the half minute to run out and for the
    // one-second countdown of the save it asks for.
    for (int i = 0; i < 4 && !std::filesystem::exists(save); ++i) {
        earn();
        engine::Engine::Get().StepFor(1.f);
    }
    ASSERT_TRUE(std::filesystem::exists(save));
    engine::Engine::Get().StepFor(1.5f);  // the write that was already asked for
    // Nothing changed since: no further write.
    std::filesystem::remove(save);
    // Longer than the half minute, so a timer that saved without looking for changes would be
    // caught here.
    engine::Engine::Get().StepFor(40.f);
    EXPECT_FALSE(std::filesystem::exists(save));
}

TEST_F(AppManagerTest, PauseAndResumeRecordTimesAndSaveAtOnce) {
    ApplicationManager* app = Create();
    RunLoad(app);
    const std::string save = engine::Paths::persistentDataPath() + "/product.sav";
    std::filesystem::remove(save);
    engine::Clock::SetForTests(kT0 + 100);
    app->OnApplicationPause(true);
    EXPECT_EQ(ApplicationManager::datas()->lastApplicationQuitTime(), static_cast<uint32_t>(kT0 + 100));
    // No step has run since the pause, so the file was written inside the call itself and not by
    // the one-second countdown.
    EXPECT_TRUE(std::filesystem::exists(save));
    EXPECT_EQ(CountLogs("OnApplicationPause : True"), 1);

    engine::Clock::SetForTests(kT0 + 400);
    app->OnApplicationPause(false);
    EXPECT_EQ(CountLogs("OnApplicationPause : False"), 1);
    EXPECT_EQ(ApplicationManager::timeSinceLastAppQuit(), 300);

    // An offline earning still to be claimed keeps the older quit time.
    ApplicationManager::oeNeedToBeClaimed() = true;
    engine::Clock::SetForTests(kT0 + 900);
    app->OnApplicationPause(true);
    EXPECT_EQ(ApplicationManager::datas()->lastApplicationQuitTime(), static_cast<uint32_t>(kT0 + 100));
}

// Without a network the launch gets no time: first launch and quit times stay 0 even through a
// pause and a quit, while the session is still counted.
TEST_F(AppManagerTest, OfflineLaunchTurnsTimeBookkeepingOff) {
    // Set before the manager exists, so that the whole launch happens offline.
    engine::Reachability::SetOverrideForTests(false);
    ApplicationManager* app = Create();
    RunLoad(app);
    EXPECT_FALSE(ApplicationManager::utcInitialized());
    EXPECT_EQ(ApplicationManager::datas()->firstApplicationLaunchTime(), 0u);
    EXPECT_EQ(ApplicationManager::datas()->sessionCount(), 1u);
    engine::Clock::SetForTests(kT0 + 100);
    app->OnApplicationPause(true);
    app->OnApplicationQuit();
    EXPECT_EQ(ApplicationManager::datas()->lastApplicationQuitTime(), 0u);
    EXPECT_FALSE(ApplicationManager::canWatchInterstitial());
}

// The hours count from the first launch, which RunLoad() records at kT0. The limit is strict:
// 172,800 seconds is not enough, 172,801 is.
TEST_F(AppManagerTest, RewardedCountEventsAreSentOnceAfter48And72Hours) {
    ApplicationManager* app = Create();
    RunLoad(app);
    Game::GameDatas& d = *app->m_gameDatas;
    engine::Clock::SetForTests(kT0 + 48 * 3600);
    app->CheckRVCount();
    EXPECT_FALSE(d.rvCount48sent());  // not more than 48 h yet
    engine::Clock::SetForTests(kT0 + 48 * 3600 + 1);
    // Called twice on purpose: the sent flag from the first call must keep the second from logging
    // the event again.
    app->CheckRVCount();
    app->CheckRVCount();
    EXPECT_TRUE(d.rvCount48sent());
    EXPECT_FALSE(d.rvCount72sent());
    EXPECT_EQ(CountLogs("rvs_first_48h"), 1);
    engine::Clock::SetForTests(kT0 + 80 * 3600);
    app->CheckRVCount();
    EXPECT_TRUE(d.rvCount72sent());
    EXPECT_EQ(CountLogs("rvs_first_72h"), 1);
}

TEST_F(AppManagerTest, InterstitialGate) {
    ApplicationManager* app = Create();
    RunLoad(app);
    Game::GameDatas& d = *app->m_gameDatas;
    // A reference into the manager's own configuration, so the values below take effect at the
    // next query.
    Game::AdsSettings& ads = app->m_gameConfig.ads;
    ads.lifetimeCollectBeforeInterstitial = 3;
    ads.delayBetweenInterstitials = 100;
    ads.delayFirstInterstitial = 60;
    ads.isFirstInterstitial = false;

    struct Case {
        const char* name;
        uint32_t collects;
        float sinceInterstitial;
        float sinceRewarded;
        bool ready;
        bool expected;
    };
    // The collect count must exceed 3, and both ad timers are held against the same 100 seconds:
    // 99 refuses, 100 passes. A time of 0 since the last interstitial also passes and, unlike a
    // negative one, does not bring in the delay after start.
    const Case cases[] = {
        {"collects equal to the threshold", 3, 200, -1, true, false},
        {"one more collect", 4, 200, -1, true, true},
        {"rewarded closed 10 s ago", 4, 200, 10, true, false},
        {"rewarded closed 100 s ago", 4, 200, 100, true, true},
        {"interstitial 99 s ago", 4, 99, -1, true, false},
        {"interstitial just closed", 4, 0, -1, true, true},
        {"not ready", 4, 200, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d.lifetimeCollect(c.collects);
        sinceInterstitial = c.sinceInterstitial;
        sinceRewarded = c.sinceRewarded;
        interstitialReady = c.ready;
        EXPECT_EQ(ApplicationManager::canWatchInterstitial(), c.expected);
    }

    // The first interstitial of a run waits delayFirstInterstitial after start.
    d.lifetimeCollect(4);
    sinceInterstitial = -1;
    sinceRewarded = -1;
    interstitialReady = true;
    EXPECT_FALSE(ApplicationManager::canWatchInterstitial());
    // Loading has already used some time, so it is subtracted to stop at 59 seconds after start.
    // The next step ends at 60.5, past the delay of 60.
    engine::Engine::Get().StepFor(59.0f - static_cast<float>(engine::Time::realtimeSinceStartup()));
    EXPECT_FALSE(ApplicationManager::canWatchInterstitial());
    engine::Engine::Get().StepFor(1.5f);
    EXPECT_TRUE(ApplicationManager::canWatchInterstitial());

    // No network or ads off: never.
    engine::Reachability::SetOverrideForTests(false);
    EXPECT_FALSE(ApplicationManager::canWatchInterstitial());
    // The network is back, so the refusal that follows can only come from the ads switch.
    engine::Reachability::SetOverrideForTests(true);
    app->m_gameConfig.application.enableAds = false;
    EXPECT_FALSE(ApplicationManager::canWatchInterstitial());
}

TEST_F(AppManagerTest, AvailabilityPollRaisesChangesOnly) {
    rewardedAvailable = true;
    ApplicationManager* app = Create();
    std::vector<bool> seen;
    // Subscribed before the load so that the first change, from the initial false to true, is seen
    // as well.
    auto sub = ApplicationManager::onRewardedVideoAvailabilityChange().Subscribe([&](bool v) { seen.push_back(v); });
    RunLoad(app);
    EXPECT_EQ(seen, std::vector<bool>{true});
    engine::Engine::Get().StepFor(3.0f);
    EXPECT_EQ(seen, std::vector<bool>{true});
    rewardedAvailable = false;
    // Just over a second, enough for the next poll to notice the change.
    engine::Engine::Get().StepFor(1.1f);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(ApplicationManager::canWatchRewardedVideo());
    rewardedAvailable = true;
    engine::Reachability::SetOverrideForTests(false);
    EXPECT_FALSE(ApplicationManager::canWatchRewardedVideo());
}

TEST_F(AppManagerTest, JackpotStepsTruncateAndStopAboveOne) {
    ApplicationManager* app = Create();
    Game::GameDatas& d = *app->m_gameDatas;
    // A gauge above zero keeps the target set on the next line; an empty one would take a new
    // target from the income.
    d.jackpotProgress(0.5f);
    d.nextJackpot(Big(1000000));
    int changes = 0;
    auto sub = ApplicationManager::onCoinsChange().Subscribe([&] { ++changes; });

    ApplicationManager::AddCoins(Big(5000));
    // 5000 of 1,000,000 is 0.005, five whole steps of 0.001. The 999 coins added next come to less
    // than one step: they reach the balance but not the gauge.
    EXPECT_FLOAT_EQ(d.jackpotProgress(), 0.505f);
    ApplicationManager::AddCoins(Big(999));
    EXPECT_FLOAT_EQ(d.jackpotProgress(), 0.505f);  // under one step: nothing
    EXPECT_EQ(d.coins(), Big(5999));
    EXPECT_EQ(changes, 2);

    d.jackpotProgress(0.999f);
    ApplicationManager::AddCoins(Big(900000));
    // The gauge was still below 1, so the full 0.9 is added and it ends at 1.899, not capped at 1.
    // Being above 1 now, it ignores the next 900,000 coins.
    EXPECT_FLOAT_EQ(d.jackpotProgress(), 0.999f + 0.9f);
    ApplicationManager::AddCoins(Big(900000));
    EXPECT_FLOAT_EQ(d.jackpotProgress(), 0.999f + 0.9f);

    ApplicationManager::RemoveCoins(Big(2000000));
    // The balance was 5999 + 1,800,000 = 1,805,999, so it ends at -194,001: RemoveCoins() does not
    // refuse or stop at zero.
    EXPECT_LT(d.coins(), Big(0));  // callers check affordability first
    // Four additions and one removal: the event is raised for each, whether or not the gauge
    // moved.
    EXPECT_EQ(changes, 5);
}

TEST_F(AppManagerTest, EmptyGaugeTakesItsTargetFromTheIncome) {
    ApplicationManager* app = Create();
    Game::GameDatas& d = *app->m_gameDatas;
    d.jackpotProgress(0);
    // Gives the player an income. At zero income the coins added and the expected target would
    // both be 0 and the test would show nothing.
    Game::Upgrade::AddVehicleGains();
    const BigInteger income = ApplicationManager::GetIncome();
    ASSERT_GT(income, Big(0));
    ApplicationManager::AddCoins(income * Big(5));  // 1 % of 500 s of income
    EXPECT_EQ(d.nextJackpot(), income * Big(500));
    EXPECT_FLOAT_EQ(d.jackpotProgress(), 0.01f);
}

// The countdown starts at the first request of a burst and later requests do
// not push it back: a burst is one write a second after it began, and a
// steady stream of changes is written once a second instead of never.
TEST_F(AppManagerTest, SaveRequestsAreWrittenOnceASecondAfterTheFirst) {
    ApplicationManager* app = Create();
    const std::string save = engine::Paths::persistentDataPath() + "/product.sav";
    std::filesystem::remove(save);
    Game::GameDatas& d = *app->m_gameDatas;
    d.level(7);
    ApplicationManager::SaveGameDatas();
    engine::Engine::Get().StepFor(0.5f);
    ApplicationManager::SaveGameDatas();
    engine::Engine::Get().StepFor(0.4f);
    EXPECT_FALSE(std::filesystem::exists(save));  // 0.9 s after the first
    EXPECT_TRUE(d.dirty);
    // 1.1 seconds after the first request but only 0.6 after the second: a countdown restarted by
    // the second request would not have written yet.
    engine::Engine::Get().StepFor(0.2f);
    EXPECT_TRUE(std::filesystem::exists(save));
    EXPECT_FALSE(d.dirty);

    // Nothing pending: no further write.
    std::filesystem::remove(save);
    engine::Engine::Get().StepFor(2.0f);
    EXPECT_FALSE(std::filesystem::exists(save));

    // A change every 0.2 s for 5 s: written every second, never starved.
    int writes = 0;
    for (int i = 0; i < 25; ++i) {
        d.level(8 + i);
        ApplicationManager::SaveGameDatas();
        engine::Engine::Get().StepFor(0.2f);
        if (std::filesystem::exists(save)) {
            ++writes;
            std::filesystem::remove(save);
        }
    }
    // After a write the countdown starts again only with the next request, up to 0.2 seconds
    // later. Writes thus come every 1 to 1.2 seconds, which makes four or five in 5 seconds.
    EXPECT_GE(writes, 4);
    EXPECT_LE(writes, 5);
}

TEST_F(AppManagerTest, SecondInstanceDestroysItselfAndTheFirstKeepsItsState) {
    ApplicationManager* first = Create();
    first->m_gameDatas->level(9);
    // The reference turns false once its object is destroyed, so it can be tested after the step,
    // where a plain pointer would dangle.
    engine::Ref<engine::GameObject> secondObject(engine::GameObject::Create("App2"));
    secondObject->AddComponent<ApplicationManager>();
    engine::Engine::Get().Step();
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(ApplicationManager::singleton(), first);
    // The level was never saved, so finding 9 shows that the second manager neither replaced nor
    // reloaded the shared data.
    EXPECT_EQ(ApplicationManager::datas()->level(), 9);
}

// Unmuting does not simply raise the volume: with the sound setting off, the master level stays at
// -80 dB, and only with it on does it return to 0 dB.
TEST_F(AppManagerTest, MuteFollowsTheSoundSetting) {
    ApplicationManager* app = Create();
    engine::AudioMixer& mixer = engine::AudioMixer::Main();
    ApplicationManager::MuteSound();
    EXPECT_FLOAT_EQ(mixer.GetFloat("Master"), -80);
    app->m_gameDatas->isSoundActive(true);
    ApplicationManager::UnMuteSound();
    EXPECT_FLOAT_EQ(mixer.GetFloat("Master"), 0);
    app->m_gameDatas->isSoundActive(false);
    ApplicationManager::UnMuteSound();
    EXPECT_FLOAT_EQ(mixer.GetFloat("Master"), -80);
}

TEST_F(AppManagerTest, NextStationUnlockabilityFollowsThePlayer) {
    ApplicationManager* app = Create();
    Game::GameDatas& d = *app->m_gameDatas;
    const Game::GameConfig& config = *ApplicationManager::config();
    // With one station owned, the next to buy has index 1, the one whose level and price are read
    // below.
    ASSERT_EQ(d.UnlockedFarmCount(), 1);
    const int32_t level = config.GetFarmUnlockLevel(1);
    const BigInteger price = config.GetFarmCost(1);
    struct Case {
        int32_t level;
        BigInteger coins;
        bool unlockable;
    };
    // Both limits are inclusive: the exact level with the exact price is enough, and one coin less
    // is not.
    const Case cases[] = {
        {level - 1, price * Big(1000), false},  // below the level whatever the coins
        {level, price, true},                   // coins exactly the price
        {level, price - Big(1), false},
    };
    for (const Case& c : cases) {
        d.level(c.level);
        d.coins(c.coins);
        EXPECT_EQ(config.IsFarmUnlockable(d), c.unlockable) << c.level << " " << c.coins.ToString();
    }
    // Every configured station owned: nothing left to buy, and no out-of-range read.
    for (int32_t s = 1; s < config.GetMaxFarmCount(); ++s) d.UnlockFarm(s);
    d.level(10000);
    // Level and coins far beyond need, so that the refusal can only come from having no station
    // left.
    d.coins(price * price * price * price);
    EXPECT_FALSE(config.IsFarmUnlockable(d));
}

TEST_F(AppManagerTest, SplashStaysForTheConfiguredSecondsAndHideWaitsForIt) {
    using Game::UI::LoadingScreen;
    // Created before the manager, so that the screen is already there when the manager starts. The
    // manager is built by hand because Create() offers no way to change the splash duration first.
    engine::GameObject::Create("LoadingScreen")->AddComponent<LoadingScreen>();
    Game::GameConfig config = Game::GameConfig::LoadFromContent();
    config.application.splashScreenDuration = 4;
    engine::GameObject::Create("App")->AddComponent<ApplicationManager>(std::move(config));
    LoadingScreen* screen = LoadingScreen::singleton();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->m_splashScreenActivated);

    engine::Engine::Get().StepFor(3.9f);
    LoadingScreen::Hide();  // a scene ready early cannot cut the splash short
    EXPECT_TRUE(screen->m_splashScreenActivated);
    EXPECT_TRUE(LoadingScreen::isShown());

    engine::Engine::Get().StepFor(0.5f);
    // Hide() was called only once, at 3.9 seconds. The request was kept and carried out when the
    // four seconds ended, without a second call.
    EXPECT_FALSE(screen->m_splashScreenActivated);
    EXPECT_FALSE(LoadingScreen::isShown());
}

}  // namespace
