// Analytics routing and the wrappers over the simulated SDKs: which targets
// each form reaches, events held back until an SDK is ready and then sent in
// order, the hand-over of the service SDK's thread reports, and the event
// log staying valid JSON lines whatever the parameters hold.
#include <thread>

#include <gtest/gtest.h>

#include "SdkTestSupport.h"
#include "engine/core/GameObject.h"
#include "sdk/SDKBundleManager.h"

namespace {

using namespace SDKBundle;
using engine::GameObject;
using sdk_test::EventsFor;
using sdk_test::ReadEventLog;
using sdk_test::TargetsOf;
using Targets = std::vector<std::string>;

class AnalyticsTest : public sdk_test::SdkTest {
protected:
    // A bundle outside the consent regions with every SDK ready.
    SDKBundleManager* ReadyBundle() {
        // JoinWorkers waits for the service SDK's thread, so its report is already queued when the
        // frames run. Half a second of frames then covers both the hand-over of that report and
        // the 0.1 s start of the social SDK. Without the join, the frames could be over before the
        // report arrives.
        SDKBundleManager* bundle = GameObject::Create("SDKBundle")->AddComponent<SDKBundleManager>();
        sim::SimAnalyticsService::JoinWorkers();
        engine::Engine::Get().StepFor(0.5f);
        EXPECT_TRUE(sim::SimSocialAnalytics::IsInitialized());
        EXPECT_TRUE(bundle->firebaseHandler->fireBaseReady);
        // Attribution keeps its events queued until Init is called, so without this call its lines
        // would be absent from the log.
        bundle->appsFlyerManager->Init(Game::Settings::GetString("attributionDevKey"), "com.tollway.game", "id0");
        return bundle;
    }
};

TEST_F(AnalyticsTest, FlagsChooseTheTargets) {
    ReadyBundle();
    struct Case {
        const char* event;
        // The flags in the order NewDesignEvent takes them: engine, social, attribution, service.
        // The order of sending differs, with service ahead of attribution: flags 0, 1, 1, 1 give
        // social, service, attribution.
        int e, s, a, f;
        Targets expected;  // in the order they are sent
    };
    const Case cases[] = {
        {"game_start", 1, 1, 0, 1, {"engine", "social", "service"}},
        {"ad_rewarded_shown", 0, 0, 1, 0, {"attribution"}},
        {"ad_interstitial_shown", 0, 1, 1, 1, {"social", "service", "attribution"}},
        {"first_jackpot", 1, 1, 0, 0, {"engine", "social"}},
        {"20th_rewarded", 1, 1, 1, 1, {"engine", "social", "service", "attribution"}},
        {"nothing", 0, 0, 0, 0, {}},
    };
    // All the cases go into one log that is read once. This works because each case has an event
    // name of its own, by which TargetsOf separates them again.
    for (const auto& c : cases) AnalyticsManager::NewDesignEvent(c.event, c.e, c.s, c.a, c.f);
    const auto events = ReadEventLog();
    for (const auto& c : cases) {
        EXPECT_EQ(TargetsOf(events, c.event), c.expected) << c.event;
    }
    for (const auto& e : events) EXPECT_TRUE(e.params.empty()) << e.event;
}

// These forms take just two flags, social and then service, and the engine has none because it
// hears the event regardless. So false, false gives the engine alone, and false, true gives engine
// and service.
TEST_F(AnalyticsTest, ParameterFormsAlwaysReachTheEngine) {
    ReadyBundle();
    AnalyticsManager::NewDesignEvent("level_achieved", "level", 7, false, false);
    AnalyticsManager::NewDesignEvent("mission_claimed", "name", std::string("Pay 10 tolls"), true, true);
    AnalyticsManager::NewDesignEvent("speed", 2.5f, false, true);
    const auto events = ReadEventLog();
    EXPECT_EQ(TargetsOf(events, "level_achieved"), Targets{"engine"});
    EXPECT_EQ(TargetsOf(events, "mission_claimed"), (Targets{"engine", "social", "service"}));
    EXPECT_EQ(TargetsOf(events, "speed"), (Targets{"engine", "service"}));
    for (const auto& e : events) {
        if (e.event == "level_achieved") {
            EXPECT_EQ(e.params, (nlohmann::json{{"level", 7}}));
        }
        if (e.event == "mission_claimed") {
            EXPECT_EQ(e.params["name"], "Pay 10 tolls") << e.target;
        }
        if (e.event == "speed" && e.target == "service") {
            // The service gets its values as text, so 2.5f arrives as the string "2.5", while the
            // engine's line below keeps the number. 2.5 has an exact binary form, so comparing the
            // two with plain equality is sound.
            EXPECT_EQ(e.params, (nlohmann::json{{"value", "2.5"}}));
        }
        if (e.event == "speed" && e.target == "engine") {
            EXPECT_EQ(e.params["value"], 2.5);
        }
    }
}

TEST_F(AnalyticsTest, ValueTextsForTheService) {
    EXPECT_EQ(AnalyticsValueText(ToAnalyticsValue(2.5f)), "2.5");
    // 0.1f is not exactly 0.1: widened to double it is about 0.10000000149. The expected "0.1"
    // therefore needs the text to be made at the precision of a float. Whole numbers stay
    // integers, so 12 gives "12" without a decimal point.
    EXPECT_EQ(AnalyticsValueText(ToAnalyticsValue(0.1f)), "0.1");
    EXPECT_EQ(AnalyticsValueText(ToAnalyticsValue(12)), "12");
    EXPECT_EQ(AnalyticsValueText(ToAnalyticsValue(-3)), "-3");
    EXPECT_EQ(AnalyticsValueText(ToAnalyticsValue(1e20f)), "1e+20");
    EXPECT_EQ(AnalyticsValueText(ToAnalyticsValue("B")), "B");
}

TEST_F(AnalyticsTest, SocialEventsDroppedWhileFacebookIsOff) {
    SDKBundleManager* bundle = ReadyBundle();
    // Changed after the bundle is ready, which shows that the flag is read for each event and not
    // just at start-up.
    analyticsConfig.application.enableFacebook = false;
    AnalyticsManager::NewDesignEvent("game_start", 1, 1, 0, 1);
    AnalyticsManager::NewDesignEvent("world_unlock", "world number", 2, true, true);
    EXPECT_EQ(TargetsOf(ReadEventLog(), "game_start"), (Targets{"engine", "service"}));
    // Both lists are checked because the two calls take different paths: an event without
    // parameters would be stored in storedEvent, one with parameters in storedComplexEvent. Being
    // empty means that the events were dropped, not kept for the day the flag is turned on.
    EXPECT_TRUE(bundle->fbManager->storedEvent.empty());
    EXPECT_TRUE(bundle->fbManager->storedComplexEvent.empty());
}

TEST_F(AnalyticsTest, SocialEventsWaitForTheSdkThenSimpleOnesGoFirst) {
    FBAManager fb;
    // The event with parameters is tracked first on purpose. It goes into the second list, which
    // is sent after the first, so it ends up last in the log: calls in the order mission_complete,
    // game_start, money_collect are written as game_start, money_collect, mission_complete.
    fb.TrackEvent("mission_complete", {{"name", std::string("Tap 5 times")}});
    fb.TrackEvent("game_start", {});
    fb.TrackEvent("money_collect", {});
    EXPECT_EQ(fb.storedEvent.size(), 2u);
    EXPECT_EQ(fb.storedComplexEvent.size(), 1u);
    EXPECT_TRUE(EventsFor(ReadEventLog(), "social").empty());

    fb.CheckActivation();
    engine::Engine::Get().Step();
    EXPECT_FALSE(sim::SimSocialAnalytics::IsInitialized()) << "the SDK takes its time";
    engine::Engine::Get().StepFor(0.2f);
    ASSERT_TRUE(sim::SimSocialAnalytics::IsInitialized());
    EXPECT_EQ(sim::SimSocialAnalytics::activateCount(), 1);
    EXPECT_EQ(EventsFor(ReadEventLog(), "social"), (Targets{"game_start", "money_collect", "mission_complete"}));
    EXPECT_TRUE(fb.storedEvent.empty());
    EXPECT_TRUE(fb.storedComplexEvent.empty());

    fb.TrackEvent("game_end", {});
    EXPECT_EQ(EventsFor(ReadEventLog(), "social").back(), "game_end") << "sent at once once ready";
    // With the SDK already running, another check counts as one more activation, taking the count
    // from 1 to 2, and there is no start to wait for.
    fb.CheckActivation();
    EXPECT_EQ(sim::SimSocialAnalytics::activateCount(), 2);
}

// A failed start must leave the wrapper in its waiting state: the event tracked before the failure
// stays in the list and one tracked after it is added behind, so a later success sends both in
// their original order.
TEST_F(AnalyticsTest, SocialStartFailureKeepsTheEvents) {
    Game::Settings::Set("socialSimInitFails", "true");
    FBAManager fb;
    fb.TrackEvent("game_start", {});
    fb.CheckActivation();
    engine::Engine::Get().StepFor(0.5f);
    EXPECT_TRUE(Logged(engine::log::Level::Error, "SDKBundleLog : Failed to initialize the Facebook SDK"));
    fb.TrackEvent("game_end", {});
    EXPECT_EQ(fb.storedEvent, (Targets{"game_start", "game_end"}));
    EXPECT_TRUE(EventsFor(ReadEventLog(), "social").empty());

    // A later activation that works sends them.
    Game::Settings::Set("socialSimInitFails", "false");
    // The failure is not final. CheckActivation begins another start, which reads the changed
    // setting and empties the list once it succeeds.
    fb.CheckActivation();
    engine::Engine::Get().StepFor(0.5f);
    EXPECT_EQ(EventsFor(ReadEventLog(), "social"), (Targets{"game_start", "game_end"}));
}

TEST_F(AnalyticsTest, SocialInitAfterTheWrapperIsGoneIsHarmless) {
    {
        // The wrapper is destroyed while the start it asked for is still under way. The completion
        // then arrives with no wrapper left, and the SDK must become ready without touching the
        // dead object.
        FBAManager fb;
        fb.CheckActivation();
    }
    engine::Engine::Get().StepFor(0.5f);
    EXPECT_TRUE(sim::SimSocialAnalytics::IsInitialized());
}

TEST_F(AnalyticsTest, SocialFullScreenPausesTheGame) {
    FBAManager fb;
    fb.CheckActivation();
    engine::Engine::Get().StepFor(0.2f);
    // The argument false stops game time and true sets it back to scale 1. The frames before it
    // let the SDK finish starting.
    sim::SimSocialAnalytics::SimulateFullScreenInterface(false);
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    sim::SimSocialAnalytics::SimulateFullScreenInterface(true);
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

// Records how often the fetch callback came and on which thread. Until the first call the thread
// id is the default one, which belongs to no running thread, so comparing it with the main thread
// cannot succeed by accident.
class ServiceObserver : public IFirebaseCallbacks {
public:
    void FetchComplete() override {
        ++fetches;
        thread = std::this_thread::get_id();
    }
    int fetches = 0;
    std::thread::id thread;
};

TEST_F(AnalyticsTest, ServiceEventsWaitForTheDependencyCheckThenGoInOrder) {
    // The check takes real time on the SDK's thread; the events logged
    // meanwhile are stored.
    Game::Settings::Set("serviceSimDependencyDelayMs", "5");
    // Creating the handler starts the dependency check, so the delay has to be set beforehand. The
    // handler is used without a bundle, so nothing calls Update for it and the test decides when
    // reports are taken over.
    FirebaseHandler service;
    ServiceObserver observer;
    service.SetCallback(&observer);
    service.LogEvent("game_start", std::nullopt);
    service.LogEvent("level_achieved", std::vector<FirebaseParameter>{{"level", "2"}});
    service.LogEvent("money_collect", std::nullopt);
    EXPECT_EQ(service.GetConfigElement("anything"), "");
    EXPECT_FALSE(service.ActivateConfig());

    // Joining ends the SDK's thread but only leaves its report in the queue. The handler's state
    // changes in Update, on the thread that calls it, which is why the three events are still
    // stored after the join and gone after the update.
    sim::SimAnalyticsService::JoinWorkers();
    EXPECT_FALSE(service.fireBaseReady) << "nothing changes off the main thread";
    EXPECT_EQ(service.storedEvent.size(), 3u);
    service.Update();
    ASSERT_TRUE(service.fireBaseReady);
    EXPECT_NE(service.app, nullptr);
    EXPECT_TRUE(service.storedEvent.empty());
    const auto events = ReadEventLog();
    EXPECT_EQ(EventsFor(events, "service"), (Targets{"game_start", "level_achieved", "money_collect"}));
    // Only the service writes to the log in this test, so index 1 is the second event logged, the
    // one with a parameter.
    EXPECT_EQ(events[1].params, (nlohmann::json{{"level", "2"}}));
    EXPECT_TRUE(sim::SimAnalyticsService::developerMode());

    // The configuration fetch reports on the main thread too.
    sim::SimAnalyticsService::JoinWorkers();
    EXPECT_EQ(observer.fetches, 0);
    service.Update();
    EXPECT_EQ(observer.fetches, 1);
    EXPECT_EQ(observer.thread, std::this_thread::get_id());

    service.LogEvent("game_end", std::nullopt);
    EXPECT_EQ(EventsFor(ReadEventLog(), "service").back(), "game_end");
}

TEST_F(AnalyticsTest, ServiceRemoteConfiguration) {
    // The ratio is a JSON number while pacing is a string. Both are read back as text, hence "0.5"
    // further down.
    Game::Settings::Set("serviceSimRemoteConfig", R"({"pacing": "30", "ratio": 0.5})");
    FirebaseHandler service;
    service.SetDefaultConfig({{"pacing", "60"}, {"banner", "off"}});
    // Two rounds of join and update: the first completes the dependency check and starts the
    // fetch, the second takes over the fetched values. Activating after just one round could find
    // nothing fetched yet.
    sim::SimAnalyticsService::JoinWorkers();
    service.Update();
    sim::SimAnalyticsService::JoinWorkers();
    service.Update();
    EXPECT_EQ(service.GetConfigElement("pacing"), "60") << "defaults until activated";
    // Fetched values stay apart until this call and then lie over the defaults: pacing changes
    // from "60" to "30", banner keeps its default "off" because the fetch does not name it, and a
    // key found in neither gives an empty string.
    EXPECT_TRUE(service.ActivateConfig());
    EXPECT_EQ(service.GetConfigElement("pacing"), "30");
    EXPECT_EQ(service.GetConfigElement("ratio"), "0.5");
    EXPECT_EQ(service.GetConfigElement("banner"), "off");
    EXPECT_EQ(service.GetConfigElement("missing"), "");
}

TEST_F(AnalyticsTest, ServiceDependencyFailureKeepsStoring) {
    Game::Settings::Set("serviceSimDependencyStatus", "missing");
    FirebaseHandler service;
    service.LogEvent("game_start", std::nullopt);
    sim::SimAnalyticsService::JoinWorkers();
    service.Update();
    EXPECT_FALSE(service.fireBaseReady);
    EXPECT_TRUE(Logged(engine::log::Level::Error,
                       "SDKBundleLog : Could not resolve all Firebase dependencies: UnavailableMissing"));
    // A failed check leaves the handler as it was before the check: events go on being stored,
    // configuration reads give an empty string and activation returns false. Nothing is sent.
    service.LogEvent("game_end", std::nullopt);
    EXPECT_EQ(service.storedEvent.size(), 2u);
    EXPECT_EQ(service.GetConfigElement("pacing"), "");
    EXPECT_FALSE(service.ActivateConfig());
    EXPECT_TRUE(EventsFor(ReadEventLog(), "service").empty());
}

TEST_F(AnalyticsTest, ServiceReportAfterTheHandlerIsGoneIsDropped) {
    Game::Settings::Set("serviceSimDependencyDelayMs", "5");
    // The test shares ownership of the queue so that it can still look into it once the handler is
    // destroyed. The 5 ms delay lets the handler go first, so the worker's report comes too late
    // and must be dropped rather than run against a dead handler.
    std::shared_ptr<MainThreadQueue> queue;
    {
        FirebaseHandler service;
        queue = service.mainThreadQueue();
    }
    sim::SimAnalyticsService::JoinWorkers();
    EXPECT_EQ(queue->pending(), 0u);
    EXPECT_EQ(queue->Drain(), 0u);
}

TEST_F(AnalyticsTest, AttributionStartsWithItsKeyAndKeepsEarlierEvents) {
    AppsFlyerManager attribution;
    attribution.TrackEvent("ad_rewarded_shown", {});
    // The early event waits inside the SDK, not in the wrapper. Init starts the SDK and sends it,
    // so it stands ahead of "20th_rewarded" in the log.
    EXPECT_EQ(sim::SimAttribution::queuedCount(), 1u);
    const std::string key = Game::Settings::GetString("attributionDevKey");
    attribution.Init(key, "com.tollway.game", "id0000000000");
    EXPECT_TRUE(sim::SimAttribution::started());
    EXPECT_EQ(sim::SimAttribution::appId(), "com.tollway.game");
    attribution.TrackEvent("20th_rewarded", {{"k", "v"}});
    const auto events = ReadEventLog();
    EXPECT_EQ(EventsFor(events, "attribution"), (Targets{"ad_rewarded_shown", "20th_rewarded"}));
    // Reads the raw file instead of the parsed events, so the key would be found anywhere in a
    // line, not just in the fields the parser looks at.
    std::ifstream in(sim::EventLog::filePath());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find(key), std::string::npos) << "the developer key is never written";
}

TEST_F(AnalyticsTest, ParametersAreLoggedIntact) {
    ReadyBundle();
    const std::string japanese = "\xE3\x83\x9F\xE3\x83\x83\xE3\x82\xB7\xE3\x83\xA7\xE3\x83\xB3";  // ミッション
    AnalyticsManager::NewDesignEvent("mission_complete", "name", japanese, true, true);
    AnalyticsManager::NewDesignEvent("JoinPanel", "Panel", "", true, true);
    // Quotes and line breaks stand both in the event name and in the value. Written unescaped, the
    // line break would split one event into two broken lines, which the count of 12 and the parse
    // in ReadEventLog would show.
    AnalyticsManager::NewDesignEvent("quote\"and\nnewline", "name", "péage \"B\"\n", true, true);
    // These two bytes are not valid UTF-8, which the JSON library by default refuses to write by
    // throwing. The line must still be written, so the check asks merely for some string and
    // leaves its content open.
    AnalyticsManager::NewDesignEvent("broken", "name", std::string("\xFF\xFE"), true, true);
    const auto events = ReadEventLog();
    // Four events with both flags set, each going to engine, social and service: 4 x 3 = 12.
    ASSERT_EQ(events.size(), 12u) << "one valid line per event and target";
    for (const auto& e : events) {
        if (e.event == "mission_complete") {
            EXPECT_EQ(e.params["name"], japanese) << e.target;
        }
        if (e.event == "JoinPanel") {
            EXPECT_EQ(e.params["Panel"], "") << e.target;
        }
        if (e.event == "quote\"and\nnewline") {
            EXPECT_EQ(e.params["name"], "péage \"B\"\n") << e.target;
        }
        if (e.event == "broken") {
            EXPECT_TRUE(e.params["name"].is_string()) << e.target;
        }
    }
}

TEST_F(AnalyticsTest, WithoutABundleOnlyTheEngineHearsIt) {
    // Flags for three targets, but with no bundle there is nobody to pass the event on. The
    // engine's line is still written, and a warning tells of the rest.
    AnalyticsManager::NewDesignEvent("game_start", 1, 1, 0, 1);
    EXPECT_EQ(TargetsOf(ReadEventLog(), "game_start"), Targets{"engine"});
    EXPECT_TRUE(Logged(engine::log::Level::Warning, "No SDK bundle"));
}

// The start of a run outside the consent regions: "game_start" sent before
// any SDK is ready reaches every target of its flags once they are.
TEST_F(AnalyticsTest, GameStartAtLaunchReachesItsTargets) {
    GameObject* go = GameObject::Create("SDKBundle");
    go->AddComponent<SDKBundleManager>();
    AnalyticsManager::NewDesignEvent("game_start", 1, 1, 0, 1);
    // No frame has run yet, so neither SDK can be ready. The engine writes its line at once and
    // the other two hold the event back.
    EXPECT_EQ(TargetsOf(ReadEventLog(), "game_start"), Targets{"engine"});
    // Each round lets the service's thread finish before the frame that takes over its report. The
    // limit of 120 frames keeps a start that does not complete from hanging the test; the
    // comparison after the loop then fails instead.
    for (int i = 0; i < 120 && !sim::SimSocialAnalytics::IsInitialized(); ++i) {
        sim::SimAnalyticsService::JoinWorkers();
        engine::Engine::Get().Step();
    }
    const auto events = ReadEventLog();
    auto targets = TargetsOf(events, "game_start");
    // Which of the two SDKs gets ready first is not part of the rule under test, so the targets
    // are sorted before comparing.
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets, (Targets{"engine", "service", "social"}));
    for (const auto& e : events) EXPECT_EQ(e.event, "game_start");
}

}  // namespace
