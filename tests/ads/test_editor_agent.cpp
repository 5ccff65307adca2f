// The facade and the game's ads manager over the editor agent: event
// sequences of the simulated screens, timers, callbacks, the first
// interstitial flag, banners and the tablet format.
#include <algorithm>

#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "ads/AdsDemo.h"
#include "ads/EditorAdAgent.h"
#include "ads/EditorAdTemplates.h"
#include "ads/EditorAgentInterstitial.h"
#include "ads/EditorAgentRewardedVideo.h"
#include "engine/core/Prefs.h"
#include "engine/core/Template.h"
#include "engine/gfx/ui/Text.h"

using AdsManagement::EditorAdAgent;
using AdsManagement::EditorAgentInterstitial;
using AdsManagement::EditorAgentRewardedVideo;
using AdsManagement::InterstitialEvent;
using AdsManagement::RewardedVideoEvent;
using Facade = AdsManagement::AdsManager;

namespace {

// Runs each test on the editor agent with the ads manager already initialised. The two vectors
// collect the events a test's callbacks receive, in order, so a whole sequence can be compared at
// once.
class EditorAgentTest : public adstest::AdsTest {
protected:
    // The order matters. The base SetUp resets all settings, so the agent is chosen after it, and
    // the stored view count has to be in the preferences before Initialize reads it.
    void SetUp() override {
        AdsTest::SetUp();
        Set("adAgent=editor");
        engine::PlayerPrefs::SetInt("TotalRewardedViews", 7);
        Game::AdsManager::Initialize();
    }
    EditorAdAgent* agent() { return EditorAdAgent::existing(); }

    std::vector<RewardedVideoEvent> rewarded;
    std::vector<InterstitialEvent> interstitial;
};

// Pins the state right after Initialize. The count of 7 comes from the preference written in
// SetUp, and -1 is what both timers report while no ad of their kind has been closed.
TEST_F(EditorAgentTest, InitializeSetsFlagsAndReadsStoredRewardedViews) {
    EXPECT_TRUE(Game::AdsManager::isInitialized());
    EXPECT_TRUE(adsSettings.isFirstInterstitial);
    EXPECT_EQ(Game::AdsManager::totalRewardedViews(), 7);
    ASSERT_NE(agent(), nullptr);
    EXPECT_TRUE(agent()->gameObject()->persistent());
    EXPECT_TRUE(Game::AdsManager::isRewardedVideoAvailable());
    EXPECT_FLOAT_EQ(Game::AdsManager::timeSinceLastInterstitial(), -1.f);
    EXPECT_FLOAT_EQ(Game::AdsManager::timeSinceLastRewardedVideo(), -1.f);
}

// The screens speak the words the game handed over, and show no placement
// label until a request names its placement.
TEST_F(EditorAgentTest, ScreensShowTheHandedWordsAndNoEmptyPlacement) {
    // The words are shared by all templates rather than owned by one screen, so they are set
    // before Load and put back at the end of the test; other tests expect the default "Placement:
    // collect".
    AdsManagement::EditorAdWords words;
    words.rewardedTitle = "Vidéo récompensée de test";
    words.skip = "Passer";
    words.placement = "Emplacement :";
    AdsManagement::EditorAdTemplates::SetWords(words);
    engine::GameObject* bare = engine::Instantiate(AdsManagement::EditorAdTemplates::Load("EditorRewardedVideo"));
    ASSERT_NE(bare, nullptr);
    std::vector<std::string> shown;
    // Only texts on active objects count as shown. A hidden placement label may keep its text
    // without failing the check below.
    for (auto* t : bare->GetComponentsInChildren<engine::ui::Text>())
        if (t->gameObject()->activeInHierarchy()) shown.push_back(t->text());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Vidéo récompensée de test"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Passer"), shown.end());
    for (const auto& s : shown) EXPECT_EQ(s.find("Emplacement"), std::string::npos) << "an empty placement label";
    engine::Destroy(bare);

    Game::AdsManager::ShowRewardedVideo("collect", [this](RewardedVideoEvent e) { rewarded.push_back(e); });
    // A show waits 0.5 s before its screen appears, so 0.6 s is enough to have it up.
    Step(0.6f);
    ASSERT_TRUE(agent()->currentRewardedVideo);
    auto* screen = agent()->currentRewardedVideo->GetComponent<EditorAgentRewardedVideo>();
    ASSERT_NE(screen, nullptr);
    // The label joins the handed word and the placement with one space: "Emplacement :" and
    // "collect" give "Emplacement : collect".
    EXPECT_EQ(screen->m_placementIdText->text(), "Emplacement : collect");
    EXPECT_TRUE(screen->m_placementIdText->gameObject()->activeInHierarchy());
    AdsManagement::EditorAdTemplates::SetWords({});
}

// Follows one video from request to close. At 0.4 s nothing has happened, at 0.6 s the 0.5 s wait
// is over and the screen is up with the sound muted. Closing pays the reward first and reports
// Closed after it.
TEST_F(EditorAgentTest, RewardedVideoWatchedToTheEnd) {
    Game::AdsManager::ShowRewardedVideo("collect", [this](RewardedVideoEvent e) { rewarded.push_back(e); });
    Step(0.4f);
    EXPECT_TRUE(rewarded.empty()) << "the show waits 0.5 s";
    Step(0.2f);
    ASSERT_EQ(rewarded, std::vector<RewardedVideoEvent>{RewardedVideoEvent::Opened});
    ASSERT_TRUE(agent()->currentRewardedVideo);
    auto* screen = agent()->currentRewardedVideo->GetComponent<EditorAgentRewardedVideo>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->m_placementIdText->text(), "Placement: collect");
    EXPECT_EQ(sound, std::vector<std::string>{"mute"});

    screen->OnClickClose();
    // The screen object still exists here because no frame has run since the first tap. The second
    // call must add neither another reward nor another unmute, which the exact lists below would
    // show.
    screen->OnClickClose();  // a second tap before the screen is gone changes nothing
    EXPECT_EQ(rewarded, (std::vector<RewardedVideoEvent>{RewardedVideoEvent::Opened, RewardedVideoEvent::Rewarded,
                                                         RewardedVideoEvent::Closed}));
    EXPECT_EQ(sound, (std::vector<std::string>{"mute", "unmute"}));
    // No frame has passed since the close, so the timer reads exactly 0. After the next second it
    // is compared with a tolerance of 0.02 s, slightly more than one frame of 1/60 s.
    EXPECT_FLOAT_EQ(Game::AdsManager::timeSinceLastRewardedVideo(), 0.f);
    Step(1.f);
    EXPECT_FALSE(agent()->currentRewardedVideo);
    EXPECT_NEAR(Game::AdsManager::timeSinceLastRewardedVideo(), 1.f, 0.02f);
}

// Skipping differs from closing in two ways: no Rewarded event is sent, and the time since the
// last rewarded video stays at -1 instead of starting from 0.
TEST_F(EditorAgentTest, SkippedRewardedVideoPaysNothingAndKeepsTheTimer) {
    Game::AdsManager::ShowRewardedVideo([this](RewardedVideoEvent e) { rewarded.push_back(e); });
    Step(0.6f);
    agent()->currentRewardedVideo->GetComponent<EditorAgentRewardedVideo>()->OnClickSkip();
    EXPECT_EQ(rewarded, (std::vector<RewardedVideoEvent>{RewardedVideoEvent::Opened, RewardedVideoEvent::Closed}));
    EXPECT_FLOAT_EQ(Game::AdsManager::timeSinceLastRewardedVideo(), -1.f);
}

// The timer starts when the interstitial is closed and runs on with the engine's time. ResetTimer
// brings it back to 0 without any ad being shown.
TEST_F(EditorAgentTest, ClosingAnInterstitialResetsItsTimer) {
    Game::AdsManager::ShowInterstitial([this](InterstitialEvent e) { interstitial.push_back(e); });
    Step(0.6f);
    ASSERT_TRUE(agent()->currentInterstitial);
    agent()->currentInterstitial->GetComponent<EditorAgentInterstitial>()->OnClickClose();
    EXPECT_EQ(interstitial, (std::vector<InterstitialEvent>{InterstitialEvent::Opened, InterstitialEvent::Closed}));
    EXPECT_FLOAT_EQ(Game::AdsManager::timeSinceLastInterstitial(), 0.f);
    Step(2.f);
    EXPECT_NEAR(Game::AdsManager::timeSinceLastInterstitial(), 2.f, 0.02f);
    Game::AdsManager::ResetTimer();
    EXPECT_FLOAT_EQ(Game::AdsManager::timeSinceLastInterstitial(), 0.f);
}

// The show with a placement has to come first: once the other overload has cleared the flag,
// nothing could tell whether the named one leaves it alone. Neither check steps the engine, so the
// flag changes during the call and not when the screen opens.
TEST_F(EditorAgentTest, FirstInterstitialFlagIsClearedOnlyByTheShowWithoutPlacement) {
    Game::AdsManager::ShowInterstitial("level_up", [](InterstitialEvent) {});
    EXPECT_TRUE(adsSettings.isFirstInterstitial);
    Game::AdsManager::ShowInterstitial([](InterstitialEvent) {});
    EXPECT_FALSE(adsSettings.isFirstInterstitial);
}

// There is one callback slot, but each request starts its own delayed show. Both shows open after
// 0.5 s and report to whatever is stored by then, so the second callback hears Opened twice and
// the first hears nothing.
TEST_F(EditorAgentTest, ASecondRequestReplacesTheCallbackForBothShows) {
    std::vector<InterstitialEvent> first, second;
    Game::AdsManager::ShowInterstitial([&](InterstitialEvent e) { first.push_back(e); });
    Game::AdsManager::ShowInterstitial([&](InterstitialEvent e) { second.push_back(e); });
    Step(0.6f);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, (std::vector<InterstitialEvent>{InterstitialEvent::Opened, InterstitialEvent::Opened}));
}

// The screen opens at 0.5 s and closes itself 1 s later, at about 1.5 s, inside the 2 s step. The
// automatic close counts as watching to the end, so the reward is paid.
TEST_F(EditorAgentTest, AutoCloseRunsTheWholeRewardedSequenceUnattended) {
    Set("adAutoCloseSeconds=1");
    Game::AdsManager::ShowRewardedVideo([this](RewardedVideoEvent e) { rewarded.push_back(e); });
    Step(2.f);
    EXPECT_EQ(rewarded, (std::vector<RewardedVideoEvent>{RewardedVideoEvent::Opened, RewardedVideoEvent::Rewarded,
                                                         RewardedVideoEvent::Closed}));
}

// A null callback must not stop the rest of the sequence: the sound is still muted on opening and
// restored on closing.
TEST_F(EditorAgentTest, EventWithoutStoredCallbackIsDropped) {
    Game::AdsManager::ShowRewardedVideo(nullptr);
    Step(0.6f);
    agent()->currentRewardedVideo->GetComponent<EditorAgentRewardedVideo>()->OnClickClose();
    EXPECT_EQ(sound, (std::vector<std::string>{"mute", "unmute"}));
}

// Destroying the agent does not take its screen along, so a tap can still arrive afterwards. The
// late close must reach neither the agent nor the callback, which leaves Opened as the only event.
TEST_F(EditorAgentTest, AgentDestroyedWhileAScreenIsUpIsHarmless) {
    Game::AdsManager::ShowRewardedVideo([this](RewardedVideoEvent e) { rewarded.push_back(e); });
    Step(0.6f);
    // Copied out first, because the agent that holds the reference is gone by the time the screen
    // is needed.
    engine::Ref<engine::GameObject> screen = agent()->currentRewardedVideo;
    engine::Destroy(agent()->gameObject());
    Step(0.1f);
    ASSERT_TRUE(screen);
    screen->GetComponent<EditorAgentRewardedVideo>()->OnClickClose();
    EXPECT_EQ(rewarded, std::vector<RewardedVideoEvent>{RewardedVideoEvent::Opened});
}

// --- banners and formats ---------------------------------------------------

struct BannerCase {
    int width, height;
    // top selects ShowBannerTop or ShowBannerBottom, and smart is passed on to it. The banner
    // object carries its template's name, which is what expected is compared with.
    bool top, smart;
    const char* expected;
};

TEST_F(EditorAgentTest, BannerTemplateFollowsPositionSizeAndScreen) {
    // Tablet or phone is decided by the longer side over the shorter: 1024 by 768 gives 1.33, a
    // tablet, and 1920 by 1080 gives 1.78, a phone. Turning the screen changes the smart banner on
    // a phone, but a tablet in portrait still gets its smart one.
    const BannerCase cases[] = {
        {1080, 1920, false, true, "EditorPhoneBannerBottom"},       // portrait phone, smart: plain phone banner
        {1920, 1080, false, true, "EditorPhoneSmartBannerBottom"},  // landscape phone
        {1024, 768, false, true, "EditorTabletSmartBannerBottom"},  // 4:3
        {768, 1024, true, true, "EditorTabletSmartBannerTop"},     {1080, 1920, true, false, "EditorPhoneBannerTop"},
        {768, 1024, false, false, "EditorTabletBannerBottom"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        engine::Screen::SetResolution(c.width, c.height);
        std::vector<AdsManagement::BannerEvent> events;
        auto sub = Facade::onBannerEvent().Subscribe([&](AdsManagement::BannerEvent e) { events.push_back(e); });
        if (c.top) {
            Facade::ShowBannerTop(c.smart);
        } else {
            Facade::ShowBannerBottom(c.smart);
        }
        ASSERT_TRUE(agent()->currentBanner);
        EXPECT_EQ(agent()->currentBanner->name(), c.expected);
        EXPECT_TRUE(Facade::haveVisibleBanner());
        EXPECT_EQ(events, std::vector<AdsManagement::BannerEvent>{AdsManagement::BannerEvent::Loaded});
        // Every case must end without a banner, since a banner that is still up would be kept and
        // the next case would see the old template.
        Facade::HideBanner();
        EXPECT_FALSE(Facade::haveVisibleBanner());
        EXPECT_FALSE(agent()->currentBanner);
    }
}

// Calls the agent directly, beneath the facade. The first banner reports its one event during the
// call, without a step. The second request changes nothing: no new object, no event to its
// callback and no repeat to the first.
TEST_F(EditorAgentTest, SecondBannerKeepsTheFirstAndItsCallback) {
    int firstEvents = 0, secondEvents = 0;
    agent()->ShowBanner(EditorAdAgent::BannerPosition::TOP, EditorAdAgent::BannerSize::PHONE_BANNER,
                        [&](AdsManagement::BannerEvent) { ++firstEvents; });
    engine::Ref<engine::GameObject> first = agent()->currentBanner;
    agent()->ShowBanner(EditorAdAgent::BannerPosition::BOTTOM, EditorAdAgent::BannerSize::TABLET_BANNER,
                        [&](AdsManagement::BannerEvent) { ++secondEvents; });
    EXPECT_EQ(agent()->currentBanner, first);
    EXPECT_EQ(firstEvents, 1);
    EXPECT_EQ(secondEvents, 0);
}

// Hiding when nothing is shown is a normal call, so it must log neither a warning nor an error.
TEST_F(EditorAgentTest, HideBannerWithoutBannerOnlyClearsTheFlag) {
    Facade::HideBanner();
    EXPECT_FALSE(Facade::haveVisibleBanner());
    EXPECT_FALSE(agent()->currentBanner);
    EXPECT_TRUE(problems.empty());
}

// The game layer accepts banner calls, with or without a placement, and shows nothing, although
// the facade below it can show banners.
TEST_F(EditorAgentTest, GameLayerShowsNoBanners) {
    Game::AdsManager::ShowBannerBottom(true);
    Game::AdsManager::ShowBannerTop("p", false);
    EXPECT_FALSE(agent()->currentBanner);
    EXPECT_FALSE(Game::AdsManager::haveVisibleBanner());
}

TEST_F(EditorAgentTest, EveryTemplateBuildsItsScreen) {
    EXPECT_EQ(AdsManagement::EditorAdTemplates::Names().size(), 10u);
    for (const auto& name : AdsManagement::EditorAdTemplates::Names()) {
        SCOPED_TRACE(name);
        engine::GameObject* go = engine::Instantiate(AdsManagement::EditorAdTemplates::Load(name));
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(go->name(), name);
        // Removed at once, without waiting for a frame, so the screens of earlier templates do not
        // pile up while the loop runs.
        engine::DestroyImmediate(go);
    }
    // An unknown name gives an empty result and a logged problem that names it, not a crash.
    EXPECT_FALSE(AdsManagement::EditorAdTemplates::Load("NoSuchAd"));
    EXPECT_TRUE(Logged("NoSuchAd"));
}

TEST_F(EditorAgentTest, DemoOptionRunsOneRewardedVideoUnattended) {
    // SetUp has already initialised the manager without the demo, so the option is set first and
    // Initialize is called again to pick it up.
    AdsManagement::AdsDemo::requested = true;
    Game::AdsManager::Initialize();
    Step(3.f);
    std::vector<std::string> demo;
    // The prefix is 31 characters long, counting its last space, so substr(31) leaves just the
    // event name, such as "Opened".
    for (const auto& l : lines)
        if (l.starts_with("Ads demo: rewarded video event ")) demo.push_back(l.substr(31));
    EXPECT_EQ(demo, (std::vector<std::string>{"Opened", "Rewarded", "Closed"}));
}

// The limit itself is excluded: 1400 by 1000 is exactly 1.4 and not a tablet. Width and height may
// be swapped without changing the answer, and a screen of 0 by 0 has no ratio and counts as no
// tablet.
TEST(AdsFacade, TabletFormatIsARatioBelowOnePointFour) {
    struct Case {
        int w, h;
        bool tablet;
    } cases[] = {{1024, 768, true},   {768, 1024, true},   {1920, 1080, false},
                 {1400, 1000, false}, {1080, 1920, false}, {0, 0, false}};
    for (const auto& c : cases) EXPECT_EQ(Facade::isTabletFormat(c.w, c.h), c.tablet) << c.w << "x" << c.h;
}

// Covers the empty placement as well as named ones, in both the facade and the game's manager, so
// the two layers have to agree.
TEST(AdsFacade, PlacementsAreNeverCapped) {
    for (const char* p : {"", "collect", "booster"}) {
        EXPECT_FALSE(Facade::isInterstitialPlacementCapped(p));
        EXPECT_FALSE(Facade::isRewardedVideoPlacementCapped(p));
        EXPECT_FALSE(Game::AdsManager::isInterstitialPlacementCapped(p));
        EXPECT_FALSE(Game::AdsManager::isRewardedVideoPlacementCapped(p));
    }
}

}  // namespace
