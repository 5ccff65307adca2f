// The main scene manager's ad routing and reward analytics: placement names,
// the three events per paid-out video, the lifetime milestones by time since
// the first launch, and the interstitial's fall-back to the rating prompt.
#include <string>
#include <tuple>
#include <vector>

#include "UiFixture.h"
#include "engine/core/GameObject.h"
#include "ui/MainSceneManager.h"

namespace uitest {
namespace {

namespace MS = Game::Scene::MainScene;
using RT = MS::MainSceneManager::RewardedType;

// Checks which analytics events the main scene manager sends and when it asks for ads. The fixture
// gives it a recorder in place of the analytics service and ad stubs that count requests, so each
// test calls the manager and then reads the recorded list, the counters and the player data. The
// list grows through a test unless it is cleared, and each record keeps the event's four target
// flags in argument order. Availability, rating prompts and hours since first launch are set or
// read on the fixture's standalone object.
struct Sent {
    std::string name;
    Game::IAnalytics::Params params;
    bool flags[4];
};

// Keeps every design event with its four target flags.
struct RecordingAnalytics : Game::IAnalytics {
    using Game::IAnalytics::NewDesignEvent;
    // Must point at a list before the first event, since sending writes through it unchecked; the
    // fixture sets it ahead of creating the manager.
    std::vector<Sent>* out = nullptr;
    void NewDesignEvent(const std::string& name, const Params& params, bool a, bool b, bool c, bool d) override {
        out->push_back({name, params, {a, b, c, d}});
    }
};

class MainSceneManagerTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        analytics.out = &sent;
        // Works on a copy of the services, so only the analytics entry is replaced and the manager
        // keeps the fixture's other services.
        Game::Services s = services();
        s.analytics = &analytics;
        manager = engine::GameObject::Create("MainSceneManager")->AddComponent<MS::MainSceneManager>(s, ads);
        // Keeps the manager's callback instead of running it, so the test decides which ad events
        // arrive and in what order.
        ads.interstitial = [this](AdsManagement::InterstitialCallback cb) {
            ++interstitials;
            interstitial = std::move(cb);
        };
        // Counts the request and drops the callback, so no reward event ever comes back from this
        // stub.
        ads.rewarded = [this](AdsManagement::RewardedVideoCallback) { ++videos; };
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> n;
        for (const Sent& s : sent) n.push_back(s.name);
        return n;
    }
    bool SentNamed(const std::string& name) const {
        for (const Sent& s : sent)
            if (s.name == name) return true;
        return false;
    }

    MS::MainSceneManager* manager = nullptr;
    RecordingAnalytics analytics;
    std::vector<Sent> sent;
    int interstitials = 0;
    int videos = 0;
    AdsManagement::InterstitialCallback interstitial;
};

TEST_F(MainSceneManagerTest, EveryPaidOutVideoSendsItsPlacementThreeWays) {
    struct Case {
        const char* what;
        std::function<void(MS::MainSceneManager*)> send;
        std::string placement;  // "" = nothing sent
    };
    // Twelve cases, nine of which pay out. NONE, BOOSTER and a booster value of 7 have no
    // placement of their own; boosters go through a separate sender that takes the booster type.
    const std::vector<Case> cases = {
        {"collect", [](auto* m) { m->RewardedEventSender(RT::COLLECT); }, "triple"},
        {"offline", [](auto* m) { m->RewardedEventSender(RT::OFFLINE_EARNING); }, "triple_oe"},
        {"vip", [](auto* m) { m->RewardedEventSender(RT::VIPVEHICLE); }, "limo"},
        {"jackpot", [](auto* m) { m->RewardedEventSender(RT::JACKPOT); }, "jackpot"},
        {"none", [](auto* m) { m->RewardedEventSender(RT::NONE); }, ""},
        {"booster kind", [](auto* m) { m->RewardedEventSender(RT::BOOSTER); }, ""},
        {"alien", [](auto* m) { m->BoosterRewardedEventSender(Game::Boosters::BoosterType::AlienInvasion, false); },
         "bonus_alien"},
        {"golden", [](auto* m) { m->BoosterRewardedEventSender(Game::Boosters::BoosterType::GoldenVehicle, true); },
         "bonus_gold_cars"},
        {"bulldozer", [](auto* m) { m->BoosterRewardedEventSender(Game::Boosters::BoosterType::Buldozer, false); },
         "bonus_buldozer"},
        {"unknown booster",
         [](auto* m) { m->BoosterRewardedEventSender(static_cast<Game::Boosters::BoosterType>(7), false); }, ""},
        {"toll tier upgrade", [](auto* m) { m->UpgradeRewardedEventSender(Game::UpgradeType::TollTier); }, "TollTier"},
        {"cash rate upgrade", [](auto* m) { m->UpgradeRewardedEventSender(Game::UpgradeType::CashRate); }, "CashRate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sent.clear();
        const uint32_t before = datas->lifetimeRewardedShown();
        c.send(manager);
        // Without a placement the call must leave no trace: no event, and no change to the
        // lifetime count.
        if (c.placement.empty()) {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(datas->lifetimeRewardedShown(), before);
            continue;
        }
        EXPECT_EQ(datas->lifetimeRewardedShown(), before + 1);
        // Exactly three events also means no milestone among them. Starting from zero, nine paying
        // cases stay below the tenth video; a tenth one could add a milestone event and break this
        // count.
        ASSERT_EQ(sent.size(), 3u);
        EXPECT_EQ(sent[0].name, "rewarded_shown_" + c.placement);
        // The two events that carry the placement, in the name or as a parameter, share the same
        // flags. The plain one between them sets only the third flag and has no parameters.
        EXPECT_EQ(std::vector<bool>(sent[0].flags, sent[0].flags + 4), (std::vector<bool>{false, true, false, true}));
        EXPECT_EQ(sent[1].name, "ad_rewarded_shown");
        EXPECT_EQ(std::vector<bool>(sent[1].flags, sent[1].flags + 4), (std::vector<bool>{false, false, true, false}));
        EXPECT_TRUE(sent[1].params.empty());
        EXPECT_EQ(sent[2].name, "ad_rewarded_shown");
        EXPECT_EQ(sent[2].params, (Game::IAnalytics::Params{{"placement", c.placement}}));
        EXPECT_EQ(std::vector<bool>(sent[2].flags, sent[2].flags + 4), (std::vector<bool>{false, true, false, true}));
    }
}

TEST_F(MainSceneManagerTest, StripPlacementFollowsTheExtendedOffer) {
    manager->RewardedEventSender(RT::STRIP);
    // The same reward type is sent before and after this switch, and the two sends must produce
    // two different placement names.
    datas->moneyMultiplierExtended(true);
    manager->RewardedEventSender(RT::STRIP);
    EXPECT_TRUE(SentNamed("rewarded_shown_stripe_5_5min"));
    EXPECT_TRUE(SentNamed("rewarded_shown_stripe_15_min"));
}

TEST_F(MainSceneManagerTest, LifetimeMilestonesDependOnTheTimeSinceTheFirstLaunch) {
    struct Case {
        uint32_t countBefore;
        double hours;
        const char* expected;  // nullptr = no milestone
    };
    // The call counts the video first, so countBefore 9 means the tenth. The 10th and 15th have
    // time limits, with 48 h still inside the first; the 20th and 30th are sent at any age, as
    // 5000 h shows, and the 31st sends nothing.
    const Case cases[] = {
        {9, 47, "10th_rv_first_48h"},
        {9, 48, "10th_rv_first_48h"},
        {9, 49, nullptr},
        {14, 71, "15th_rv_first_72h"},
        {14, 73, nullptr},
        {19, 1, "20th_rewarded"},
        {19, 5000, "20th_rewarded"},
        {29, 5000, "30th_rewarded"},
        {30, 1, nullptr},
    };
    const char* milestones[] = {"10th_rv_first_48h", "15th_rv_first_72h", "20th_rewarded", "30th_rewarded"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.countBefore + 1) + " at " + std::to_string(c.hours) + " h");
        sent.clear();
        // Writes the count directly, so each case stands alone and does not build on the one
        // before.
        datas->lifetimeRewardedShown(c.countBefore);
        standalone->hoursSinceFirstLaunch = c.hours;
        manager->LifetimeRewardedEvents();
        EXPECT_EQ(datas->lifetimeRewardedShown(), c.countBefore + 1);
        std::vector<std::string> got;
        // Picks out only the milestone names, so other events sent by the same call do not disturb
        // the comparison. A milestone must go out with all four flags set.
        for (const Sent& s : sent)
            for (const char* m : milestones)
                if (s.name == m) {
                    got.push_back(s.name);
                    EXPECT_EQ(std::vector<bool>(s.flags, s.flags + 4), (std::vector<bool>{true, true, true, true}));
                }
        if (c.expected)
            EXPECT_EQ(got, std::vector<std::string>{c.expected});
        else
            EXPECT_TRUE(got.empty());
    }
}

TEST_F(MainSceneManagerTest, InterstitialOrRatingPromptFallBack) {
    // Not allowed: the rating prompt while it has been shown at most twice.
    for (int shown : {0, 2, 3}) {
        SCOPED_TRACE(shown);
        standalone->ratingShows = 0;
        datas->rateboxShown(shown);
        manager->ShowInterstitial();
        EXPECT_EQ(standalone->ratingShows, shown <= 2 ? 1 : 0);
        EXPECT_EQ(interstitials, 0);
    }
    // Allowed: requested, and its events send the analytics once.
    standalone->interstitialAvailable = true;
    manager->ShowInterstitial();
    ASSERT_EQ(interstitials, 1);
    // Plays the ad's events by hand through the stored callback. Three arrive, but only one
    // analytics event may result.
    interstitial(AdsManagement::InterstitialEvent::Opened);
    interstitial(AdsManagement::InterstitialEvent::Shown);
    interstitial(AdsManagement::InterstitialEvent::Closed);
    // The list is not cleared after the rating rounds, so this also shows that they sent no
    // analytics.
    EXPECT_EQ(Names(), std::vector<std::string>{"ad_interstitial_shown"});
    EXPECT_EQ(std::vector<bool>(sent[0].flags, sent[0].flags + 4), (std::vector<bool>{false, true, true, true}));
}

TEST_F(MainSceneManagerTest, RewardedVideoNotAllowedGoesNowhere) {
    standalone->rewardedVideoAvailable = false;
    // A refusal is reported by the return value, and the ad stub is never reached.
    EXPECT_FALSE(manager->ShowRewardedVideo([](AdsManagement::RewardedVideoEvent) {}));
    EXPECT_EQ(videos, 0);
    standalone->rewardedVideoAvailable = true;
    // True means the request went out, not that a video was watched: the stub never calls back.
    EXPECT_TRUE(manager->ShowRewardedVideo([](AdsManagement::RewardedVideoEvent) {}));
    EXPECT_EQ(videos, 1);
}

}  // namespace
}  // namespace uitest
