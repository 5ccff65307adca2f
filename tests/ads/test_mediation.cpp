// The SDK ad handler and the mediation agent over the simulated network:
// start-up, readiness lists, retries with growing delays and the give-up,
// shows without a loaded ad, expiry, rewards, unreachable network, unknown
// units, and the full rewarded sequence through the game's ads manager.
#include <memory>

#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "ads/MoPubAdsHandler.h"
#include "ads/MopubVeltraneAdsAgent.h"
#include "ads/sim/SimulatedAdNetwork.h"
#include "ads/sim/SimulatedAdScreen.h"

using AdsManagement::InterstitialEvent;
using AdsManagement::MopubVeltraneAdsAgent;
using AdsManagement::RewardedVideoEvent;
using AdsManagement::SimulatedAdNetwork;
using SDKBundle::MoPubAdsHandler;

namespace {

// Two different well-formed unit ids, so a recorded call shows which ad it was for and a mix-up
// between the two kinds fails the comparison.
const std::string kInter = "0123456789abcdef0123456789abcdef";
const std::string kRv = "fedcba9876543210fedcba9876543210";

// Writes down every listener call as "Name:unit".
struct Recorder : SDKBundle::IAdsModule, SDKBundle::IInterstitialModule, SDKBundle::IRewardedVideoModule {
    // All three listener interfaces write into this one list, so it also records the order between
    // them. A call without a unit keeps its colon, as in "AdsModuleInitialized:".
    std::vector<std::string> calls;
    void Add(const std::string& name, const std::string& unit = "") { calls.push_back(name + ":" + unit); }
    void AdsModuleInitialized() override { Add("AdsModuleInitialized"); }
    void AdsModuleFailedToInitialize(const std::string& e) override { Add("AdsModuleFailedToInitialize", e); }
    void InterstitialAdLoaded(const std::string& u) override { Add("InterstitialAdLoaded", u); }
    void InterstitialAdFailedToLoad(const std::string& u) override { Add("InterstitialAdFailedToLoad", u); }
    void InterstitialShown(const std::string& u) override { Add("InterstitialShown", u); }
    void InterstitialAdFailedToShow(const std::string& u) override { Add("InterstitialAdFailedToShow", u); }
    void InterstitialClosed(const std::string& u) override { Add("InterstitialClosed", u); }
    void InterstitialClicked(const std::string& u) override { Add("InterstitialClicked", u); }
    void RewardedVideoLoaded(const std::string& u) override { Add("RewardedVideoLoaded", u); }
    void RewardedVideoFailedToLoad(const std::string& u) override { Add("RewardedVideoFailedToLoad", u); }
    void RewardedVideoShown(const std::string& u) override { Add("RewardedVideoShown", u); }
    void RewardedVideoFailedToShow(const std::string& u) override { Add("RewardedVideoFailedToShow", u); }
    void RewardedVideoRewardUser(const std::string& u) override { Add("RewardedVideoRewardUser", u); }
    void RewardedVideoClosed(const std::string& u) override { Add("RewardedVideoClosed", u); }
    void RewardedVideoClicked(const std::string& u) override { Add("RewardedVideoClicked", u); }
};

// Drives the handler directly, with no agent above it, so nothing retries or reloads unless the
// test asks for it.
class HandlerTest : public adstest::AdsTest {
protected:
    // The interstitial and rewarded listeners are attached here, before any start. The listener
    // for the start itself is passed with each InitializeAds call.
    void SetUp() override {
        AdsTest::SetUp();
        handler = std::make_unique<MoPubAdsHandler>();
        handler->interstitialCallbacks = &rec;
        handler->rewardedVideoCallbacks = &rec;
    }
    // The handler goes first, while the engine world and the run it worked in still exist; the
    // base TearDown then replaces the one and ends the other.
    void TearDown() override {
        handler.reset();
        AdsTest::TearDown();
    }
    // Leaves both units loaded and the record empty. The network needs 0.5 s to start, covered by
    // the 0.6 s step, and a load takes 1 s, covered by the 1.1 s step. Clearing the calls lets a
    // test compare only what it causes itself.
    void StartAndLoad() {
        handler->InitializeAds({kInter}, {}, {kRv}, &rec);
        Step(0.6f);
        handler->RequestInterstitial(kInter);
        handler->RequestRewardedVideo(kRv);
        Step(1.1f);
        rec.calls.clear();
    }
    SimulatedAdNetwork& net() { return SimulatedAdNetwork::Get(); }

    Recorder rec;
    std::unique_ptr<MoPubAdsHandler> handler;
};

// Both calls are refused. In the second the interstitial list is not empty, so its blank entry is
// the one taken and the valid rewarded unit is not used in its place. The refusal is only logged;
// the listener hears nothing, not even a failure.
TEST_F(HandlerTest, NoAdUnitAtAllIsRefusedWithoutStartingTheNetwork) {
    handler->InitializeAds({}, {}, {}, &rec);
    handler->InitializeAds({""}, {}, {kRv}, &rec);  // first list non-empty but its entry blank
    Step(1.f);
    EXPECT_TRUE(Logged("Cannot initialize MoPub without any Ad unit"));
    EXPECT_FALSE(handler->sdkStarted());
    // Existing is asked first because the network may never have been created, and a refused start
    // does not have to create it.
    EXPECT_TRUE(SimulatedAdNetwork::Existing() == nullptr || !net().isSdkInitialized());
    EXPECT_TRUE(rec.calls.empty());
}

// Consent and the partner id are given before the start because they are handed over with the
// configuration. With the first two lists empty, the rewarded unit becomes the start unit, and it
// is also the only unit registered with the plugin.
TEST_F(HandlerTest, StartsWithTheFirstUnitOfTheFirstNonEmptyList) {
    handler->GrantGDPR(true);
    handler->SetFyberID("fyber-app");
    handler->InitializeAds({}, {}, {kRv}, &rec);
    Step(0.4f);
    EXPECT_TRUE(rec.calls.empty()) << "the network takes its time to start";
    Step(0.2f);
    EXPECT_EQ(rec.calls, std::vector<std::string>{"AdsModuleInitialized:"});
    EXPECT_EQ(net().configuration().adUnitId, kRv);
    ASSERT_EQ(net().configuration().mediatedNetworks.size(), 12u);
    EXPECT_EQ(net().configuration().mediatedNetworks[9].networkConfiguration.at("appID"), "fyber-app");
    EXPECT_EQ(net().pluginUnits(), std::vector<std::string>{kRv});
    EXPECT_TRUE(net().consentGranted());
}

// The malformed entry is chosen because its list comes first, and the valid rewarded unit does not
// replace it. After 2 s, well beyond the 0.5 s start-up, the network is still down and no listener
// has been called.
TEST_F(HandlerTest, MalformedStartUnitLeavesTheNetworkDown) {
    handler->InitializeAds({"not-a-unit"}, {}, {kRv}, &rec);
    Step(2.f);
    EXPECT_TRUE(Logged("malformed ad unit id"));
    EXPECT_FALSE(net().isSdkInitialized());
    EXPECT_TRUE(rec.calls.empty());
}

// A late grant changes only the handler's own flag. The network keeps the answer it was started
// with, here no consent.
TEST_F(HandlerTest, ConsentGrantedAfterStartDoesNotReachTheNetwork) {
    handler->InitializeAds({kInter}, {}, {kRv}, &rec);
    Step(0.6f);
    handler->GrantGDPR(true);
    EXPECT_TRUE(handler->hasConsent);
    EXPECT_FALSE(net().consentGranted());
}

// The opposite direction is passed on during the call itself, with no step in between. The ASSERT
// before it proves that consent had been granted, so the final check cannot pass merely because it
// never was.
TEST_F(HandlerTest, ConsentWithdrawnAfterStartReachesTheNetworkAtOnce) {
    handler->GrantGDPR(true);
    handler->InitializeAds({kInter}, {}, {kRv}, &rec);
    Step(0.6f);
    ASSERT_TRUE(net().consentGranted());
    handler->GrantGDPR(false);
    EXPECT_FALSE(handler->hasConsent);
    EXPECT_FALSE(net().consentGranted()) << "ads stay personalised after a refusal";
}

TEST_F(HandlerTest, ReadinessFollowsLoadShowAndClose) {
    StartAndLoad();
    EXPECT_TRUE(handler->InterAdUnitReady(kInter));
    EXPECT_TRUE(handler->RVAdUnitReady(kRv));
    // One character short of the real id. Readiness is looked up by the whole text, so a part of a
    // known id does not match.
    EXPECT_FALSE(handler->InterAdUnitReady(kInter.substr(1)));  // exact text only

    // The number of requests the network has received shows whether the handler passed the second
    // one on; the listeners alone would not tell until a load had ended.
    const size_t before = net().requests().size();
    handler->RequestInterstitial(kInter);  // already ready: ignored
    EXPECT_EQ(net().requests().size(), before);

    handler->ShowInterstitial(kInter);
    Step(0.1f);
    EXPECT_EQ(rec.calls, std::vector<std::string>{"InterstitialShown:" + kInter});
    net().currentScreen()->Close();
    EXPECT_EQ(rec.calls.back(), "InterstitialClosed:" + kInter);
    // Closing uses the ad up. The handler does not reload by itself, so the unit stays not ready
    // until it is requested again.
    EXPECT_FALSE(handler->InterAdUnitReady(kInter));
}

// The network is up but nothing was requested. Both failures arrive during the calls, without a
// step, and no screen is created. The record is cleared first because the start has already added
// its own entry.
TEST_F(HandlerTest, ShowWithoutLoadedAdFailsAtOnce) {
    handler->InitializeAds({kInter}, {}, {kRv}, &rec);
    Step(0.6f);
    rec.calls.clear();
    handler->ShowInterstitial(kInter);
    handler->ShowRewardedVideo(kRv);
    EXPECT_EQ(rec.calls,
              (std::vector<std::string>{"InterstitialAdFailedToShow:" + kInter, "RewardedVideoFailedToShow:" + kRv}));
    EXPECT_EQ(SimulatedAdNetwork::Get().currentScreen(), nullptr);
}

// The ads are about 0.1 s old when StartAndLoad returns, so 5 more seconds take them past the 5 s
// limit. Expiry shows only in the readiness queries; no failure or close is reported for it.
TEST_F(HandlerTest, ExpiredInterstitialIsNotReadyAndNoListenerHears) {
    Set("adSimExpirySeconds=5");
    StartAndLoad();
    Step(5.f);
    EXPECT_FALSE(handler->InterAdUnitReady(kInter));
    EXPECT_FALSE(handler->RVAdUnitReady(kRv));
    EXPECT_TRUE(rec.calls.empty());
}

// The video lasts 2 s, so after 2.1 s the reward has been earned, and it is reported ahead of the
// close.
TEST_F(HandlerTest, RewardThenCloseLeavesTheUnitNotReady) {
    StartAndLoad();
    handler->ShowRewardedVideo(kRv);
    Step(2.1f);  // the whole video
    net().currentScreen()->Close();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"RewardedVideoShown:" + kRv, "RewardedVideoRewardUser:" + kRv,
                                                   "RewardedVideoClosed:" + kRv}));
    EXPECT_FALSE(handler->RVAdUnitReady(kRv));
}

// Only 1 s of the 2 s video has run when the screen closes, so the record goes from shown to
// closed with no reward between them.
TEST_F(HandlerTest, ClosingARewardedVideoEarlyPaysNothing) {
    StartAndLoad();
    handler->ShowRewardedVideo(kRv);
    Step(1.f);
    net().currentScreen()->Close();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"RewardedVideoShown:" + kRv, "RewardedVideoClosed:" + kRv}));
}

// Two causes must look the same to the listener: a network with no ad to give and a network that
// cannot be reached. The second case sets the fill rate back to 1, so only the lost connection can
// make it fail.
TEST_F(HandlerTest, FailuresOfTheNetworkReachTheListeners) {
    struct Case {
        const char* setting;
        bool reachable;
        const char* expected;
    } cases[] = {
        {"adSimFillRate=0", true, "InterstitialAdFailedToLoad:"},
        {"adSimFillRate=1", false, "InterstitialAdFailedToLoad:"},
    };
    handler->InitializeAds({kInter}, {}, {kRv}, &rec);
    Step(0.6f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        rec.calls.clear();
        Set(c.setting);
        engine::Reachability::SetOverrideForTests(c.reachable);
        handler->RequestInterstitial(kInter);
        Step(1.1f);
        EXPECT_EQ(rec.calls, std::vector<std::string>{c.expected + kInter});
        EXPECT_FALSE(handler->InterAdUnitReady(kInter));
    }
}

// The fail rate is set after loading, so the load succeeds and only the show goes wrong. The
// failure is reported during the call, and the loaded ad is used up by it.
TEST_F(HandlerTest, AFailedShowOfALoadedVideoIsReported) {
    StartAndLoad();
    Set("adSimShowFailRate=1");
    handler->ShowRewardedVideo(kRv);
    EXPECT_EQ(rec.calls, std::vector<std::string>{"RewardedVideoFailedToShow:" + kRv});
    EXPECT_FALSE(handler->RVAdUnitReady(kRv));
}

TEST_F(HandlerTest, EventsForUnknownOrMalformedUnitsAreLoggedAndDropped) {
    StartAndLoad();
    // Fires the network's events directly, as if it had spoken of units the handler was never
    // given. The first id is well formed but unknown, the second is not an id at all; neither may
    // reach a listener or add a ready unit.
    SimulatedAdNetwork::OnInterstitialLoadedEvent.Invoke("00000000000000000000000000000000");
    SimulatedAdNetwork::OnRewardedVideoClosedEvent.Invoke("not-an-id");
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_TRUE(Logged("unknown ad unit"));
    EXPECT_FALSE(handler->InterAdUnitReady("00000000000000000000000000000000"));

    // A malformed unit handed to the handler loads nothing and fails cleanly.
    MoPubAdsHandler other;
    // Both handlers report to the same recorder, so the single entry expected below also rules out
    // a second report from the fixture's own handler.
    other.interstitialCallbacks = &rec;
    other.InitializeAds({"bad id"}, {}, {}, &rec);
    other.RequestInterstitial("bad id");
    Step(1.1f);
    EXPECT_EQ(rec.calls, std::vector<std::string>{"InterstitialAdFailedToLoad:bad id"});
}

// --- the mediation agent ----------------------------------------------------

class AgentTest : public adstest::AdsTest {
protected:
    // Initialize is left to the tests, because many of them change the network's delays or
    // reachability before the agent starts.
    void SetUp() override {
        AdsTest::SetUp();
        Set("adAgent=mediation");
        Set("interstitialAdUnitId=" + kInter);
        Set("rewardedAdUnitId=" + kRv);
    }
    MopubVeltraneAdsAgent* agent() { return MopubVeltraneAdsAgent::existing(); }
    // Lists when the network received each request of one kind, in the order they came. Requests
    // that the agent counts but never sends do not appear.
    std::vector<double> RequestTimes(SimulatedAdNetwork::Kind kind) {
        std::vector<double> out;
        for (const auto& r : SimulatedAdNetwork::Get().requests())
            if (r.kind == kind) out.push_back(r.realTime);
        return out;
    }
    std::vector<InterstitialEvent> inter;
    std::vector<RewardedVideoEvent> rewarded;
};

// With a load delay of 0 each request fails at once, so the gaps between requests are the retry
// delays alone: 0.1 s, then 30.1 s, then 60.1 s, each 30 s longer than the last.
TEST_F(AgentTest, FailedLoadsRetryAfterGrowingDelaysThenGiveUp) {
    Set("adSimFillRate=0");
    Set("adSimLoadDelaySeconds=0");
    Game::AdsManager::Initialize();
    Step(0.5f);  // network up
    const double up = Now();
    // The third request goes out about 90.3 s after the start. If the growth went on, a fourth
    // would follow 90.1 s later, at 180.4 s, so 200 s is long enough to prove that it is never
    // sent.
    Step(200.f);
    const auto times = RequestTimes(SimulatedAdNetwork::Kind::Interstitial);
    ASSERT_EQ(times.size(), 3u) << "the fourth attempt is never made";
    const double frame = 1.0 / 60;
    EXPECT_NEAR(times[0] - up, 0.1, 2 * frame);
    EXPECT_NEAR(times[1] - times[0], 30.1, 3 * frame);
    EXPECT_NEAR(times[2] - times[1], 60.1, 3 * frame);
    // The count reaches 4 although the network saw 3 requests: the attempt that gives up is
    // counted too.
    EXPECT_EQ(agent()->interstitialRequestCount(), 4);
    EXPECT_FALSE(Game::AdsManager::isInterstitialReady());
    EXPECT_EQ(RequestTimes(SimulatedAdNetwork::Kind::RewardedVideo).size(), 3u);

    // A successful load ends the give-up and resets the delay.
    Set("adSimFillRate=1");
    // Called on the agent directly, since after giving up it sends no request that could succeed.
    agent()->InterstitialAdLoaded(kInter);
    EXPECT_EQ(agent()->interstitialRequestCount(), 0);
    EXPECT_FLOAT_EQ(agent()->interstitialDelay(), 0.1f);
}

// The 100 s load delay keeps both ads loading while they are asked for. The callback then hears
// Failed followed by Opened, although nothing came on screen, so Opened alone does not prove that
// an ad was seen.
TEST_F(AgentTest, ShowWithoutLoadedAdSendsFailedThenOpened) {
    Set("adSimLoadDelaySeconds=100");
    Game::AdsManager::Initialize();
    Step(0.6f);
    Game::AdsManager::ShowInterstitial([this](InterstitialEvent e) { inter.push_back(e); });
    Game::AdsManager::ShowRewardedVideo([this](RewardedVideoEvent e) { rewarded.push_back(e); });
    Step(0.6f);
    EXPECT_EQ(inter, (std::vector<InterstitialEvent>{InterstitialEvent::Failed, InterstitialEvent::Opened}));
    EXPECT_EQ(rewarded, (std::vector<RewardedVideoEvent>{RewardedVideoEvent::Failed, RewardedVideoEvent::Opened}));
    EXPECT_TRUE(sound.empty()) << "no ad came on screen, so the sound is never muted";

    // The next show that the network serves mutes and restores as usual.
    Set("adSimLoadDelaySeconds=0");
    // Just over the 30.1 s that the agent waits before a second attempt.
    Step(31.f);  // the retry after the failed show loads at once
    ASSERT_TRUE(Game::AdsManager::isRewardedVideoAvailable());
    rewarded.clear();
    Game::AdsManager::ShowRewardedVideo([this](RewardedVideoEvent e) { rewarded.push_back(e); });
    Step(0.6f);
    ASSERT_NE(SimulatedAdNetwork::Get().currentScreen(), nullptr);
    // The video has run for only about 0.1 s of its 2 s, which is why no Rewarded event is
    // expected.
    SimulatedAdNetwork::Get().currentScreen()->Close();
    EXPECT_EQ(rewarded, (std::vector<RewardedVideoEvent>{RewardedVideoEvent::Opened, RewardedVideoEvent::Closed}));
    EXPECT_EQ(sound, (std::vector<std::string>{"mute", "unmute"}));
}

// While the network cannot be reached the agent keeps checking and sends nothing, and the time
// spent waiting uses up none of its limited attempts. Once the connection is back, the first
// request goes out as attempt 1.
TEST_F(AgentTest, UnreachableNetworkDelaysTheFirstRequestWithoutCountingAttempts) {
    engine::Reachability::SetOverrideForTests(false);
    Game::AdsManager::Initialize();
    Step(0.6f);
    Step(10.f);
    EXPECT_TRUE(SimulatedAdNetwork::Get().requests().empty());
    EXPECT_EQ(agent()->interstitialRequestCount(), 0);
    engine::Reachability::SetOverrideForTests(true);
    const double back = Now();
    Step(1.5f);
    const auto times = RequestTimes(SimulatedAdNetwork::Kind::Interstitial);
    ASSERT_EQ(times.size(), 1u);
    // The small allowance covers rounding in the subtraction of two clock readings.
    EXPECT_GE(times[0] - back, 0.1 - 1e-6);
    EXPECT_LE(times[0] - back, 1.0 + 0.1 + 2.0 / 60) << "at most one 1-s wait, then 0.1 s";
    EXPECT_EQ(agent()->interstitialRequestCount(), 1);
}

TEST_F(AgentTest, RewardedVideoThroughTheGameLayerOverTheNetwork) {
    Game::AdsManager::Initialize();
    // Start-up takes 0.5 s, the first request waits 0.1 s and the load takes 1 s, about 1.6 s in
    // all, so both ads are ready after 2 s.
    Step(2.f);  // start, first requests, loads
    ASSERT_TRUE(Game::AdsManager::isRewardedVideoAvailable());
    ASSERT_TRUE(Game::AdsManager::isInterstitialReady());
    Game::AdsManager::ShowRewardedVideo([this](RewardedVideoEvent e) { rewarded.push_back(e); });
    Step(0.6f);
    EXPECT_EQ(rewarded, std::vector<RewardedVideoEvent>{RewardedVideoEvent::Opened});
    // The screen opened 0.5 s after the request, so about 2.1 s of the 2 s video have passed and
    // the reward is already earned before the close.
    Step(2.f);
    ASSERT_NE(SimulatedAdNetwork::Get().currentScreen(), nullptr);
    SimulatedAdNetwork::Get().currentScreen()->Close();
    EXPECT_EQ(rewarded, (std::vector<RewardedVideoEvent>{RewardedVideoEvent::Opened, RewardedVideoEvent::Rewarded,
                                                         RewardedVideoEvent::Closed}));
    EXPECT_EQ(sound, (std::vector<std::string>{"mute", "unmute"}));
    // The reward mark must be cleared by the close, or the next video would start out as already
    // rewarded.
    EXPECT_FALSE(MopubVeltraneAdsAgent::hasBeenRewarded());
    EXPECT_FLOAT_EQ(Game::AdsManager::timeSinceLastRewardedVideo(), 0.f);
    EXPECT_FALSE(Game::AdsManager::isRewardedVideoAvailable());
    // The close stopped the reload the reward had started and began another,
    // which counts as a further attempt.
    EXPECT_EQ(agent()->rewardedRequestCount(), 2);
    Step(1.5f);
    EXPECT_TRUE(Game::AdsManager::isRewardedVideoAvailable()) << "reloaded after the show";
}

// Over the network an interstitial reports Shown between Opened and Closed, which the editor agent
// does not. It opens at 0.5 s and closes itself at 1.5 s, so the 2 s step ends about 0.5 s after
// the close.
TEST_F(AgentTest, InterstitialShownAndClosedOverTheNetwork) {
    Set("adAutoCloseSeconds=1");
    Game::AdsManager::Initialize();
    Step(2.f);
    Game::AdsManager::ShowInterstitial([this](InterstitialEvent e) { inter.push_back(e); });
    Step(2.f);
    EXPECT_EQ(inter, (std::vector<InterstitialEvent>{InterstitialEvent::Opened, InterstitialEvent::Shown,
                                                     InterstitialEvent::Closed}));
    EXPECT_NEAR(Game::AdsManager::timeSinceLastInterstitial(), 0.5f, 0.05f);

    // A background reload that fails still reaches the callback of that show.
    Set("adSimFillRate=0");
    // The reload that follows the close needs about 0.1 s of waiting and 1 s of loading, so it
    // ends within this step.
    Step(1.5f);
    EXPECT_EQ(inter.back(), InterstitialEvent::Failed);
}

// The ads load about 1.6 s after the start and expire 3 s later, at 4.6 s. At 5 s they are gone
// and the reload is still running; it ends at about 5.7 s, so they are ready again by 6.5 s and
// not yet due to expire a second time.
TEST_F(AgentTest, ExpiredAdsAreReloaded) {
    Set("adSimExpirySeconds=3");
    Game::AdsManager::Initialize();
    Step(2.f);
    ASSERT_TRUE(Game::AdsManager::isInterstitialReady());
    Step(3.f);
    EXPECT_FALSE(Game::AdsManager::isInterstitialReady()) << "expired";
    EXPECT_FALSE(Game::AdsManager::isRewardedVideoAvailable());
    Step(1.5f);
    EXPECT_TRUE(Game::AdsManager::isInterstitialReady()) << "reloaded";
    EXPECT_TRUE(Game::AdsManager::isRewardedVideoAvailable());
}

TEST_F(AgentTest, EventsAfterTheAgentIsGoneAreHarmless) {
    // The test supplies its own handler so that it outlives the agent and its listener pointers
    // can be inspected afterwards.
    auto handler = std::make_unique<MoPubAdsHandler>();
    MopubVeltraneAdsAgent::handlerSource() = [&] { return handler.get(); };
    Game::AdsManager::Initialize();
    Step(2.f);
    Game::AdsManager::ShowRewardedVideo([this](RewardedVideoEvent e) { rewarded.push_back(e); });
    Step(0.6f);
    // Destroyed immediately, so the pointers can be checked without a step. The agent has to
    // detach itself from the handler, which would otherwise keep calling into a deleted object.
    engine::DestroyImmediate(agent()->gameObject());
    EXPECT_EQ(handler->rewardedVideoCallbacks, nullptr);
    EXPECT_EQ(handler->adsCallback, nullptr);
    // The video runs to its end and is closed with no agent left. Neither the reward nor the close
    // may reach the game's callback.
    Step(2.f);
    SimulatedAdNetwork::Get().currentScreen()->Close();
    EXPECT_EQ(rewarded, std::vector<RewardedVideoEvent>{RewardedVideoEvent::Opened});
    // The source refers to the local handler, so it is cleared before that handler goes out of
    // scope.
    MopubVeltraneAdsAgent::handlerSource() = nullptr;
}

}  // namespace
