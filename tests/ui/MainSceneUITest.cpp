// The main scene's interface built for real: every popup opens, collects pay
// exactly once and keep what was earned meanwhile, offline earnings follow
// the 5-minute / 48-hour rules, and upgrade buttons buy (also while held).
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "UiFixture.h"
#include "core/MathHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "scenes/MainSceneUI.h"
#include "ui/CollectPopup.h"
#include "ui/CollectPopupJackpot1.h"
#include "ui/InformationPopup.h"
#include "ui/LeaveGamePopup.h"
#include "ui/Localization.h"
#include "ui/MainPanel.h"
#include "ui/MainSceneManager.h"
#include "ui/MainSceneUIManager.h"
#include "ui/OfflineEarningPopup.h"
#include "ui/UnlockPopup.h"
#include "ui/UpgradeButton.h"
#include "ui/VipPopup.h"

namespace uitest {
namespace {

using namespace Game::UI;
using AdsManagement::RewardedVideoEvent;
using core::BigInteger;
namespace MS = Game::Scene::MainScene;

// Holds every rewarded-video request open: the callback the interface hands over is kept in video,
// and nothing answers it until a test plays events through Send. Interstitials are just counted.
// That leaves a test free to choose what happens between asking for a video and its end.
class MainSceneUITest : public UiFixture {
protected:
    // The base set-up has to run first, since it provides standalone and ads. The scene is looked
    // up right after the build, then three frames run before the interface and its panel are
    // fetched.
    void SetUp() override {
        UiFixture::SetUp();
        standalone->rewardedVideoAvailable = true;
        BuildMainSceneUI();
        auto* scene = engine::GameObject::FindObjectOfType<MS::MainSceneManager>();
        ASSERT_NE(scene, nullptr);
        // A later request replaces the callback of the one before, so Send speaks for the latest
        // request.
        ads.rewarded = [this](AdsManagement::RewardedVideoCallback cb) {
            ++videoRequests;
            video = std::move(cb);
        };
        ads.interstitial = [this](AdsManagement::InterstitialCallback) { ++interstitials; };
        Step(3);
        ui = engine::GameObject::FindObjectOfType<MainSceneUIManager>();
        // A missing ui leaves panel null as well, so the one assertion below covers both lookups.
        panel = ui ? ui->GetPanel<MS::UI::MainPanel>() : nullptr;
        ASSERT_NE(panel, nullptr);
    }
    // Opens the popup as a player would, through a tap on the collect button, after refreshing the
    // panel so that it knows the new amount. The result is null when no popup, or one of another
    // type, is active; callers assert on it before use.
    CollectPopup* OpenCollect(int pending) {
        datas->pendingCoins(BigInteger(pending));
        panel->UpdatePendingCoinsDisplay();
        Step(20);  // past the moment a popup just closed swallows taps
        Tap(panel->m_collectButton.get());
        Step();
        auto* p = dynamic_cast<CollectPopup*>(ui->GetActivePopup());
        return p;
    }

public:
    // Public because the case lambdas below call it through a MainSceneUITest reference, which
    // protected access would refuse from a derived test. The callback is kept after each event, so
    // a repeated or late event reaches the same request, as the double-reward cases need.
    void Send(RewardedVideoEvent e) {
        if (video) video(e);
        Step();
    }

protected:
    MainSceneUIManager* ui = nullptr;
    MS::UI::MainPanel* panel = nullptr;
    AdsManagement::RewardedVideoCallback video;
    int videoRequests = 0;
    int interstitials = 0;
};

TEST_F(MainSceneUITest, EveryPopupTypeIsRegisteredAndOpens) {
    // OpenPopup picks its popup by template argument, so each type needs a lambda of its own. None
    // is closed between rounds: each new popup must become the active one over those already open.
    const std::vector<std::function<AUIPopup*()>> openers = {
        [&] { return ui->OpenPopup<CollectPopup>(); },        [&] { return ui->OpenPopup<CollectPopupJackpot1>(); },
        [&] { return ui->OpenPopup<OfflineEarningPopup>(); }, [&] { return ui->OpenPopup<VipPopup>(); },
        [&] { return ui->OpenPopup<UnlockPopup>(); },         [&] { return ui->OpenPopup<LeaveGamePopup>(); },
        [&] { return ui->OpenPopup<InformationPopup>(); },
    };
    for (const auto& open : openers) {
        AUIPopup* p = nullptr;
        ASSERT_NO_THROW(p = open());
        Step();
        EXPECT_EQ(ui->GetActivePopup(), p);
    }
    // The processing overlay has its own query instead of counting as an ordinary popup here. The
    // current panel must still be the main one, because popups lie over a panel without replacing
    // it.
    ui->OpenProcessingPopup("Loading ad");
    EXPECT_TRUE(ui->isProcessingPopupOpen());
    EXPECT_EQ(ui->currentPanel.get(), panel);
}

// The popup pays the amount it was opened with and takes just that from the pending coins: opened
// at 1000 with 200 more earned since, it leaves 1000 in coins and 200 pending. The second call
// must change neither figure.
TEST_F(MainSceneUITest, PlainCollectPaysOnceAndKeepsWhatWasEarnedMeanwhile) {
    CollectPopup* popup = OpenCollect(1000);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->m_coinGainText->text(), "$1K");
    datas->pendingCoins(datas->pendingCoins() + BigInteger(200));  // earned while open
    popup->OnCollectCoins();
    popup->OnCollectCoins();  // double tap
    Step();
    EXPECT_EQ(datas->coins(), BigInteger(1000));
    EXPECT_EQ(datas->pendingCoins(), BigInteger(200));
    EXPECT_EQ(ui->GetActivePopup(), nullptr);
    // The collect counter shows the second call was dropped whole, not merely paid as zero.
    EXPECT_EQ(datas->lifetimeCollect(), 1u);
    EXPECT_EQ(panel->m_collectButton->text(), "$200");
}

// Only the amount the popup was opened with is tripled: 1000 gives 3000, while the 200 earned
// meanwhile stay pending at their plain value.
TEST_F(MainSceneUITest, TripledCollectPaysOnceWhateverArrivesAfterTheReward) {
    struct Case {
        const char* name;
        // Runs after the reward was paid and before the closing delay has passed, the span in
        // which a second payment could slip in.
        std::function<void(MainSceneUITest&, CollectPopup*)> after;
    };
    const std::vector<Case> cases = {
        {"closed after rewarded", [](MainSceneUITest& t, CollectPopup*) { t.Send(RewardedVideoEvent::Closed); }},
        {"second rewarded", [](MainSceneUITest& t, CollectPopup*) { t.Send(RewardedVideoEvent::Rewarded); }},
        {"tap while closing",
         [](MainSceneUITest&, CollectPopup* p) {
             // Called on the popup itself and not through Tap, so a disabled button cannot hide a
             // second payment: the popup's own methods have to refuse it.
             p->OnCollectCoins();
             p->OnCollectRewardedClick();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Coins go back to zero each round so that every case can expect the same 3000. The
        // pending amount needs no reset, as OpenCollect overwrites it.
        datas->coins(BigInteger(0));
        CollectPopup* popup = OpenCollect(1000);
        ASSERT_NE(popup, nullptr);
        datas->pendingCoins(datas->pendingCoins() + BigInteger(200));
        popup->OnCollectRewardedClick();
        EXPECT_TRUE(ui->isProcessingPopupOpen());
        Send(RewardedVideoEvent::Opened);
        Send(RewardedVideoEvent::Rewarded);
        c.after(*this, popup);
        Step(12);  // past the closing delay
        EXPECT_EQ(datas->coins(), BigInteger(3000));
        EXPECT_EQ(datas->pendingCoins(), BigInteger(200));
        EXPECT_FALSE(ui->isProcessingPopupOpen());
        EXPECT_EQ(ui->GetActivePopup(), nullptr);
    }
    EXPECT_EQ(interstitials, 0);  // a tripled collect never shows one
}

// The popups' lower buttons stand over the collect button: the second tap of
// a double tap on one of them must not open the collect popup underneath.
TEST_F(MainSceneUITest, ADoubleTapOnAPopupsButtonDoesNotReachTheCollectButtonUnderIt) {
    // The two amounts differ on purpose: 70 in coins at the end means that the VIP reward was paid
    // and the 500 waiting under it were left alone.
    datas->pendingCoins(BigInteger(500));
    panel->UpdatePendingCoinsDisplay();
    auto* vip = ui->OpenPopup<VipPopup>();
    ASSERT_NE(vip, nullptr);
    vip->SetValue(BigInteger(70));
    Step();
    Tap(vip->m_collectCoinsButton.get());
    EXPECT_EQ(ui->GetActivePopup(), nullptr);
    // No Step stands between this tap and the one before, so it falls within the short time after
    // a popup closes in which taps are swallowed. That is also why OpenCollect waits 20 frames
    // before tapping.
    Tap(panel->m_collectButton.get());
    EXPECT_EQ(ui->GetActivePopup(), nullptr) << "the tap went through to the collect button";
    EXPECT_EQ(datas->coins(), BigInteger(70));
    // A moment later the collect button is the player's again.
    Step(20);
    Tap(panel->m_collectButton.get());
    EXPECT_NE(dynamic_cast<CollectPopup*>(ui->GetActivePopup()), nullptr);
}

// A Closed with no Rewarded before it counts as no reward, just like Failed. Coins are not reset
// between the two rounds, so two plain collects of 500 add up to the 1000 checked at the end; a
// tripled or lost payment would show there.
TEST_F(MainSceneUITest, FailedOrEarlyClosedVideoGivesTheButtonsBack) {
    for (RewardedVideoEvent e : {RewardedVideoEvent::Failed, RewardedVideoEvent::Closed}) {
        CollectPopup* popup = OpenCollect(500);
        ASSERT_NE(popup, nullptr);
        popup->OnCollectRewardedClick();
        // While the video is out the plain collect is locked, otherwise the same coins could be
        // taken both ways.
        EXPECT_FALSE(popup->m_collectCoinsButton->isInteractable());
        Send(e);
        EXPECT_TRUE(popup->m_collectCoinsButton->isInteractable());
        EXPECT_FALSE(ui->isProcessingPopupOpen());
        EXPECT_EQ(ui->GetActivePopup(), popup);
        popup->OnCollectCoins();
        Step();
    }
    EXPECT_EQ(datas->coins(), BigInteger(1000));
}

TEST_F(MainSceneUITest, OfflineGainFollowsTheTimeAway) {
    const BigInteger perSecond = Game::Upgrade::GetOfflineEarning();
    // With a zero rate every row below would compare zero with zero and prove nothing.
    ASSERT_GT(perSecond, BigInteger(0));
    struct Case {
        double seconds;
        int32_t paid;
    };
    // The rows stand on both sides of each limit. 299 seconds pay nothing, while 300 pay for all
    // 300 and not just for the excess. Three days are 259200 seconds and are cut to 48 hours, 48 *
    // 3600 = 172800.
    for (Case c : {Case{299, 0}, Case{300, 300}, Case{7200, 7200}, Case{3 * 86400, 172800}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(MS::UI::MainPanel::OfflineGain(c.seconds), BigInteger(c.paid) * perSecond);
    }
}

TEST_F(MainSceneUITest, OfflineEarningsOfferedOnUtcUpdateAndClaimedOnce) {
    // The update event carries no figures, so the clock state and the time away must be in place
    // before it is invoked.
    standalone->utcReady = true;
    standalone->secondsSinceQuit = 7200;
    standalone->onUTCTimeUpdated().Invoke();
    Step();
    auto* popup = dynamic_cast<OfflineEarningPopup*>(ui->GetActivePopup());
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(standalone->oeNeedToBeClaimed());
    // Two hours lie between the two limits, so every second is paid.
    const BigInteger gain = BigInteger(7200) * Game::Upgrade::GetOfflineEarning();
    EXPECT_EQ(popup->m_coinGainText->text(), "$" + Game::MathHelper::ConvertToEngineeringNotation(gain, 3, 3));
    popup->OnCollectRewardedClick();
    Send(RewardedVideoEvent::Rewarded);
    Send(RewardedVideoEvent::Closed);
    // After the reward, both the Closed event and this plain collect are further chances to pay.
    // Coins started at zero, so exactly three times the gain proves that neither added anything.
    popup->OnCollectCoins();
    EXPECT_EQ(datas->coins(), gain * BigInteger(3));
    EXPECT_FALSE(standalone->oeNeedToBeClaimed());
    EXPECT_FALSE(standalone->canTakeOfflineEarning());
    // No second offer until a new quit time is recorded.
    standalone->onUTCTimeUpdated().Invoke();
    EXPECT_EQ(ui->GetActivePopup(), nullptr);
}

TEST_F(MainSceneUITest, UpgradeButtonBuysAndRepeatsWhileHeld) {
    // Rows are found by their upgrade type, not by their place in the list, so the order of the
    // rows does not matter here.
    MS::UI::UpgradeButton* up = nullptr;
    for (auto* b : engine::GameObject::FindObjectsOfType<MS::UI::UpgradeButton>())
        if (b->m_upgradeType == Game::UpgradeType::SpawnRate) up = b;
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->m_levelText->text(), "New");
    EXPECT_FALSE(up->m_upgradeButton->interactable());
    // Enough coins for exactly the first four levels.
    BigInteger four(0);
    // The exact sum of the first four prices makes the money itself the limit: a skipped, repeated
    // or wrongly priced purchase would leave coins over or stop short of level 4.
    for (int level = 1; level <= 4; ++level) four += config->GetUpgradeCost(Game::UpgradeType::SpawnRate, level, 0);
    standalone->AddCoins(four);
    Step();
    EXPECT_TRUE(up->m_upgradeButton->interactable());
    Tap(up->m_upgradeButton.get());
    EXPECT_EQ(datas->GetUpgradeLevel(0, Game::UpgradeType::SpawnRate), 1);
    EXPECT_EQ(up->m_levelText->text(), "LV.1");
    Press(up->m_upgradeButton.get());
    // The tap bought level 1, so the hold has three levels left to buy. It must then stop by
    // itself, because the fifth cannot be paid, although the button stays pressed for the rest of
    // the 120 frames.
    Step(120);
    Release(up->m_upgradeButton.get());
    EXPECT_EQ(datas->GetUpgradeLevel(0, Game::UpgradeType::SpawnRate), 4);
    EXPECT_EQ(datas->coins(), BigInteger(0));
    // Level 4 counts as a step level because the next one, 5, is the milestone: the colour
    // announces what the coming purchase brings.
    EXPECT_TRUE(MS::UI::UpgradeButton::IsStepLevel(4));
    EXPECT_EQ(up->m_upgradeButton->colors.normalColor, up->m_stepColors.normalColor);
}

// Each row tells what its next level gives, and a purchase delivers it: the
// figure the row promised is the one the station has once the level is
// bought, and the row moves on to the level after.
TEST_F(MainSceneUITest, UpgradeRowsPromiseWhatTheNextLevelDelivers) {
    using Game::UpgradeType;
    // The two figures of "… A → B" captions.
    auto figures = [](const std::string& caption) {
        // The arrow divides the caption into the present figure and the next one. It has to be
        // there: the expectation does not stop the lambda, and taking a substring from npos
        // throws. The last loop of this test therefore checks for the arrow before it calls
        // figures.
        const auto arrow = caption.find("\xE2\x86\x92");
        EXPECT_NE(arrow, std::string::npos) << caption;
        auto number = [](const std::string& part) {
            // Skips any words or currency sign, then takes digits, point and magnitude letters. In
            // "$1.5K/s" the digit is found at 1 and the slash at 5, giving "1.5K". A figure that
            // ends the text gives npos, and substr cuts the huge length to what is left.
            const size_t at = part.find_first_of("0123456789");
            return at == std::string::npos ? std::string()
                                           : part.substr(at, part.find_first_not_of("0123456789.KMBTQa", at) - at);
        };
        return std::pair{number(caption.substr(0, arrow)), number(caption.substr(arrow))};
    };
    struct Case {
        UpgradeType type;
        // Rows that unlock a thing have no figures to compare: their caption is matched whole and
        // the case ends without a purchase.
        std::string fixed;  // a caption without figures, or empty
    };
    // All cases share one scene, so purchases add up: by the time the last row is bought, the
    // earlier rows with figures already stand at level 1. This is what lets the closing loop see
    // how one row's purchase alters the others.
    const Case cases[] = {
        {UpgradeType::UnlockedVehicle, Tr("upgrade.next.vehicle")},
        {UpgradeType::SpawnRate, ""},
        {UpgradeType::TollTier, ""},
        {UpgradeType::UnlockedLanes, Tr("upgrade.next.lane")},
        {UpgradeType::CashRate, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Game::UpgradeTypeName(c.type)));
        MS::UI::UpgradeButton* up = nullptr;
        for (auto* b : engine::GameObject::FindObjectsOfType<MS::UI::UpgradeButton>())
            if (b->m_upgradeType == c.type) up = b;
        ASSERT_NE(up, nullptr);
        ASSERT_NE(up->m_nextText.get(), nullptr);
        const std::string before = up->m_nextText->text();
        if (!c.fixed.empty()) {
            EXPECT_EQ(before, c.fixed);
            continue;
        }
        const auto promised = figures(before);
        // Equal figures would tell the player that the purchase changes nothing.
        EXPECT_NE(promised.first, promised.second) << before;
        // Exactly the price of level 1 on station 0; the step after it lets the row become
        // pressable before the tap.
        standalone->AddCoins(config->GetUpgradeCost(c.type, 1, 0));
        Step();
        Tap(up->m_upgradeButton.get());
        ASSERT_EQ(datas->GetUpgradeLevel(0, c.type), 1);
        // The same figure, though it may now be told to more decimals.
        const std::string now = figures(up->m_nextText->text()).first;
        // Counts the characters after the point: "2.25" has its point at 1, so 4 - 1 - 1 = 2, and
        // a whole number gives 0.
        auto decimals = [](const std::string& f) {
            const size_t dot = f.find('.');
            return dot == std::string::npos ? size_t(0) : f.size() - dot - 1;
        };
        // Figures with a magnitude letter are compared as text, since stod would read "1.5K" as
        // 1.5 and drop the letter. Plain ones may differ by one unit in the last decimal of the
        // coarser figure: 2.3 promised and 2.25 now are 0.05 apart, within the 0.1 allowed.
        if (now.find_first_of("KMBTQa") != std::string::npos ||
            promised.second.find_first_of("KMBTQa") != std::string::npos)
            EXPECT_EQ(now, promised.second) << before << " then " << up->m_nextText->text();
        else
            EXPECT_NEAR(std::stod(now), std::stod(promised.second),
                        std::pow(10.0, -double(std::min(decimals(now), decimals(promised.second)))))
                << before << " then " << up->m_nextText->text();
        // What one row bought changes the others' figures: none may then
        // read the same on both sides of its arrow.
        for (auto* b : engine::GameObject::FindObjectsOfType<MS::UI::UpgradeButton>()) {
            // A row without a caption object counts as an empty caption and is skipped below,
            // together with the captions that carry no figures.
            const std::string caption = b->m_nextText ? b->m_nextText->text() : std::string();
            if (caption.find("\xE2\x86\x92") == std::string::npos) continue;
            const auto other = figures(caption);
            EXPECT_NE(other.first, other.second) << Game::UpgradeTypeName(b->m_upgradeType) << ": " << caption;
        }
    }
}

// Uses the bare fixture because the selection must be stored before the interface is built: the
// correction happens while the scene starts. Stations are counted from 0 in the data and from 1 on
// screen, so station 1 reads as 2 in the panel's title.
TEST_F(UiFixture, StartOnALockedStationSelectsTheLastUnlockedBelowIt) {
    datas->UnlockFarm(1);
    datas->selectedFarm(3);
    ASSERT_FALSE(datas->IsFarmUnlocked(3));
    BuildMainSceneUI();
    Step(3);
    EXPECT_EQ(datas->selectedFarm(), 1);
    auto* ui = engine::GameObject::FindObjectOfType<MainSceneUIManager>();
    ASSERT_NE(ui, nullptr);
    auto* panel = ui->GetPanel<MS::UI::MainPanel>();
    EXPECT_EQ(ui->rootPanel.get(), panel);
    EXPECT_EQ(ui->currentPanel.get(), panel);
    EXPECT_EQ(panel->m_stationName->text(), Tr("hud.station") + " 2");
}

// At any lane count and window shape the framing shows every lane side by
// side and keeps the lanes' booths, gauges and fever words in the strip the
// interface leaves free, the gauges on the collect button's top.
TEST_F(MainSceneUITest, StationFramingKeepsEveryLaneInTheRoadStrip) {
    // The free strip is given as fractions of the window height, measured from the bottom edge, so
    // the same band serves every resolution.
    const MS::UI::MainPanel::RoadBand band;
    for (auto [w, h] : {std::pair{540, 960}, {720, 1600}, {1080, 1920}}) {
        // FramingFor is not told the window shape, so the resolution has to be set before it is
        // called.
        engine::Screen::SetResolution(w, h);
        for (int32_t lanes = 1; lanes <= 10; ++lanes) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " " + std::to_string(lanes) + " lanes");
            const auto f = MS::UI::MainPanel::FramingFor(2, lanes, band);
            // The sideways position and the depth depend on neither the lane count nor the window;
            // only the height and the size of the view may change.
            EXPECT_FLOAT_EQ(f.cameraPosition.x, 60);
            EXPECT_FLOAT_EQ(f.cameraPosition.z, -1);
            // An orthographic size is half the visible height. With the camera at 4 and a size of
            // 10 the view runs from -6 to 14, and a world height of 4 lies at (4 + 6) / 20 = 0.5
            // of the window.
            const float bottom = f.cameraPosition.y - f.orthographicSize;
            auto fraction = [&](float worldY) { return (worldY - bottom) / (2 * f.orthographicSize); };
            // The visible width follows from the window's shape: a size of 10 at 540x960 shows
            // 5.625 units to each side, enough for five lanes but not six, as each lane needs one
            // unit of half width.
            const float halfWidth = f.orthographicSize * float(w) / float(h);
            EXPECT_GE(halfWidth, float(lanes)) << "the outer lanes are cut";
            // The lower edge must meet the band exactly, while the upper one may stay below it:
            // many lanes in a narrow window force a wider view, which makes the road frame shorter
            // on screen.
            EXPECT_NEAR(fraction(MS::UI::MainPanel::kRoadFrameBottom), band.bottom, 1e-4);
            EXPECT_LE(fraction(MS::UI::MainPanel::kRoadFrameBottom + MS::UI::MainPanel::kRoadFrameHeight),
                      band.top + 1e-4);
        }
    }
}

TEST_F(MainSceneUITest, MapButtonShownFromLevelFive) {
    // Asserted first so that the level alone decides whether the button shows in the rows below,
    // which stand directly on both sides of the limit.
    ASSERT_FALSE(config->game.navigationButtons);
    ASSERT_NE(panel->m_mapButton.get(), nullptr);
    for (auto [level, shown] : {std::pair{1, false}, {4, false}, {5, true}, {12, true}}) {
        SCOPED_TRACE(level);
        datas->level(level);
        panel->UpdateLevel();
        EXPECT_EQ(panel->m_mapButton->gameObject()->activeSelf(), shown);
        EXPECT_EQ(panel->m_leftLevelText->text(), "LV" + std::to_string(level));
    }
}

TEST_F(MainSceneUITest, ExperienceFillIsHiddenWhenEmptyAndRoundOtherwise) {
    standalone->xpMax() = BigInteger(1000);
    // The visible bar is a child image whose width is changed, so the fill amount and the drawn
    // width are checked apart.
    auto* pill = panel->m_fillBar->gameObject()->transform().Find("Pill");
    ASSERT_NE(pill, nullptr);
    auto* pillImage = pill->gameObject()->GetComponent<engine::ui::Image>();
    const engine::Rect track = engine::ui::RectTransform::Of(panel->m_fillBar->gameObject())->rect();
    struct Case {
        int xp;
        bool shown;
        float width;
    };
    // Half of the experience fills half of the track. One point in 1000 would be narrower than the
    // bar is high, so the width is held at the track's height, which keeps the ends round. It
    // comes after 500 so that the bar also has to shrink.
    for (Case c :
         {Case{0, false, 0}, Case{500, true, track.w / 2}, Case{1, true, track.h}, Case{1000, true, track.w}}) {
        SCOPED_TRACE(c.xp);
        datas->xp(BigInteger(c.xp));
        panel->UpdatePendingCoinsDisplay();
        Step(75);  // past the one-second fill tween
        // The fill amount keeps the true share, 0.001 for one point, even where the drawn width is
        // held at its minimum.
        EXPECT_NEAR(panel->m_fillBar->fillAmount, c.xp / 1000.f, 1e-4);
        EXPECT_EQ(pillImage->enabled(), c.shown);
        if (c.shown) {
            EXPECT_NEAR(engine::ui::RectTransform::Of(pill->gameObject())->sizeDelta.x, c.width, 0.5f);
        }
    }
}

// Works on the spawn rate row of station 0 and sets its level directly, so tests can start from
// any level without paying for those before it.
class UpgradeButtonTest : public MainSceneUITest {
protected:
    void SetUp() override {
        MainSceneUITest::SetUp();
        for (auto* b : engine::GameObject::FindObjectsOfType<MS::UI::UpgradeButton>())
            if (b->m_upgradeType == Game::UpgradeType::SpawnRate) up = b;
        ASSERT_NE(up, nullptr);
        config->game.upgradeViaRewardedPercentage = 100;  // every eligible purchase brings the offer
    }
    // Can only raise the level, so callers must ask for rising levels. The data is changed behind
    // the row's back without spending coins; OnFarmSelected makes the row read it again.
    void SetLevel(int32_t level) {
        while (datas->GetUpgradeLevel(0, type) < level) datas->IncreaseUpgradeLevel(0, type);
        up->OnFarmSelected();
    }
    // The price of the level after the current one, so its value changes with every purchase; a
    // test that needs the old price must read it first.
    BigInteger NextPrice() const { return config->GetUpgradeCost(type, datas->GetUpgradeLevel(0, type) + 1, 0); }
    MS::UI::UpgradeButton* up = nullptr;
    const Game::UpgradeType type = Game::UpgradeType::SpawnRate;
};

TEST_F(UpgradeButtonTest, StepColoursAtMilestonesAndMaxLevel) {
    // Gold shows where the next level is a milestone, such as 5, 10 or 25. Level 29 stays plain,
    // so not every fifth level is one. The levels rise because SetLevel cannot go back.
    for (auto [level, step] : {std::pair{3, false}, {4, true}, {9, true}, {10, false}, {24, true}, {29, false}}) {
        SCOPED_TRACE(level);
        SetLevel(level);
        EXPECT_EQ(up->m_upgradeButton->colors.normalColor,
                  step ? up->m_stepColors.normalColor : up->m_classicColors.normalColor);
        EXPECT_EQ(up->m_upgradeArrow->color, step ? up->m_stepColors.normalColor : up->m_arrowClassicColor);
        EXPECT_EQ(up->m_levelText->text(), "LV." + std::to_string(level));
    }
    // Makes the level already reached the last one. The large sum of coins then rules out the
    // price as the reason for the disabled button.
    up->Max(29);
    datas->coins(BigInteger(int64_t{1000000000000000}));
    up->UpdateState();
    EXPECT_EQ(up->m_upgradeButton->text(), "");
    EXPECT_EQ(up->m_levelText->text(), "Max");
    EXPECT_FALSE(up->m_upgradeButton->isInteractable());  // affordable, but nothing to buy
    up->m_RVmode = true;
    up->CheckRvStatus(true);
    EXPECT_TRUE(up->m_upgradeButton->isInteractable());  // only the video offer
}

// The gold arrow says nothing by itself: the first row that shows it says
// what it means in its caption's place until that level is bought, and no
// row says it again.
TEST_F(UpgradeButtonTest, TheGoldArrowIsExplainedOnceTheFirstTimeItShows) {
    // The hint is remembered in the player preferences, so a mark left from before would keep it
    // from showing at all.
    engine::PlayerPrefs::DeleteKey(MS::UI::UpgradeButton::kStepHintShownKey);
    MS::UI::UpgradeButton* other = nullptr;
    for (auto* b : engine::GameObject::FindObjectsOfType<MS::UI::UpgradeButton>())
        if (b->m_upgradeType == Game::UpgradeType::TollTier) other = b;
    ASSERT_NE(other, nullptr);
    ASSERT_NE(up->m_stepHint.get(), nullptr);
    // Looks at the whole parent chain, since an active object under a hidden parent is not visible
    // to the player.
    auto hintShown = [](MS::UI::UpgradeButton* b) { return b->m_stepHint->gameObject()->activeInHierarchy(); };
    auto captionShown = [](MS::UI::UpgradeButton* b) { return b->m_nextText->gameObject()->activeInHierarchy(); };

    SetLevel(3);
    EXPECT_FALSE(hintShown(up));
    EXPECT_TRUE(captionShown(up));
    // Setting coins directly leaves the row's state to be refreshed by hand, or the tap could meet
    // a button still disabled for lack of money.
    datas->coins(BigInteger(int64_t{1000000000000}));
    up->UpdateState();
    Tap(up->m_upgradeButton.get());  // to level 4: the next is a fifth
    ASSERT_EQ(datas->GetUpgradeLevel(0, type), 4);
    EXPECT_TRUE(hintShown(up));
    EXPECT_FALSE(captionShown(up));
    EXPECT_EQ(up->m_stepHint->text(), Game::UI::Tr("upgrade.milestone"));
    // The mark is written when the hint appears, not when the milestone is bought. The other row
    // depends on this: it turns gold while the first hint is still up.
    EXPECT_TRUE(engine::PlayerPrefs::HasKey(MS::UI::UpgradeButton::kStepHintShownKey));

    // Another row turning gold meanwhile stays quiet.
    while (datas->GetUpgradeLevel(0, Game::UpgradeType::TollTier) < 4)
        datas->IncreaseUpgradeLevel(0, Game::UpgradeType::TollTier);
    other->OnFarmSelected();
    EXPECT_FALSE(hintShown(other));
    EXPECT_TRUE(captionShown(other));

    Tap(up->m_upgradeButton.get());  // the milestone bought
    ASSERT_EQ(datas->GetUpgradeLevel(0, type), 5);
    EXPECT_FALSE(hintShown(up));
    EXPECT_TRUE(captionShown(up));
    // Level 9 is a step level again, so the arrow is gold, yet the stored mark keeps the caption
    // in its place.
    SetLevel(9);
    EXPECT_FALSE(hintShown(up));
    EXPECT_TRUE(captionShown(up));
}

TEST_F(UpgradeButtonTest, VideoOfferAfterEnoughPaidUpgradesWhenTheNextIsUnaffordable) {
    struct Case {
        uint32_t counterBefore;
        bool offered;
        uint32_t counterAfter;
    };
    // Starting from 5, the purchase raises the counter to 6 and brings no offer. Starting from 6,
    // the purchase brings the offer and the counter restarts at 1, not 0.
    for (Case c : {Case{5, false, 6}, Case{6, true, 1}}) {
        SCOPED_TRACE(c.counterBefore);
        // The row keeps its mode between rounds, so both flags are cleared to make the click below
        // a plain purchase.
        up->m_RVmode = up->m_RVReady = false;
        datas->upgradeNumberSinceRV(c.counterBefore);
        // The click spends all of it, which leaves the next level unaffordable, as the offer
        // requires.
        datas->coins(NextPrice());  // exactly this level: the next one is out of reach
        const int32_t level = datas->GetUpgradeLevel(0, type);
        up->OnUpgradeButtonClick();
        EXPECT_EQ(datas->GetUpgradeLevel(0, type), level + 1);
        EXPECT_EQ(up->m_RVReady, c.offered);
        EXPECT_EQ(datas->upgradeNumberSinceRV(), c.counterAfter);
        EXPECT_EQ(up->m_rvGraphics->activeSelf(), c.offered);
        // During an offer holding must not repeat, or one long press would ask for the video again
        // and again.
        EXPECT_EQ(up->m_upgradeButton->repeatOnHold(), !c.offered);
        // There are no coins left in either round: without an offer nothing can be pressed, with
        // one the video takes the place of the price.
        EXPECT_EQ(up->m_upgradeButton->isInteractable(), c.offered);
    }
    // The offer follows the video's availability, and a click asks for it.
    up->CheckRvStatus(false);
    // Losing the video only disables the button. The row stays in offer mode, so it can be pressed
    // again as soon as a video is ready.
    EXPECT_TRUE(up->m_RVmode);
    EXPECT_FALSE(up->m_upgradeButton->isInteractable());
    up->CheckRvStatus(true);
    int asked = 0;
    // The event is shared by all rows, so requests are counted only when they come from this one.
    auto sub = MS::UI::UpgradeButton::onRvClick.Subscribe([&](MS::UI::UpgradeButton* b) { asked += b == up; });
    const BigInteger coins = datas->coins();
    const int32_t level = datas->GetUpgradeLevel(0, type);
    // In offer mode a click just asks for the video: the level stays as it is until RvWatched is
    // called.
    up->OnUpgradeButtonClick();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(datas->GetUpgradeLevel(0, type), level);
    // The video paid out: a free level, back to normal mode.
    EXPECT_EQ(up->RvWatched(), type);
    EXPECT_EQ(datas->GetUpgradeLevel(0, type), level + 1);
    EXPECT_EQ(datas->coins(), coins);
    EXPECT_FALSE(up->m_RVmode);
    EXPECT_FALSE(up->m_rvGraphics->activeSelf());
}

TEST_F(UpgradeButtonTest, AVideoOfferEndsOnceTheCoinsCoverTheLevel) {
    // Brings the row into an offer as above: the seventh paid upgrade, with nothing left for the
    // next level.
    datas->upgradeNumberSinceRV(6);
    datas->coins(NextPrice());
    up->OnUpgradeButtonClick();
    ASSERT_TRUE(up->m_RVReady);
    int asked = 0;
    auto sub = MS::UI::UpgradeButton::onRvClick.Subscribe([&](MS::UI::UpgradeButton*) { ++asked; });
    // Earnings arrive: the row is a plain purchase again, badge gone.
    standalone->AddCoins(NextPrice());
    // No Step comes between AddCoins and these checks, so the row must leave the offer as soon as
    // the coins change and not on a later frame.
    EXPECT_FALSE(up->m_RVmode);
    EXPECT_FALSE(up->m_rvGraphics->activeSelf());
    EXPECT_TRUE(up->m_upgradeButton->repeatOnHold());
    const int32_t level = datas->GetUpgradeLevel(0, type);
    // The same click that would have asked for a video a moment ago now buys the level with coins.
    up->OnUpgradeButtonClick();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(datas->GetUpgradeLevel(0, type), level + 1);
}

// With no popup open and the root panel in front, there is nothing to go back to, so Back offers
// to leave. Accepting goes through the standalone object, where the request to quit is counted and
// can be checked.
TEST_F(MainSceneUITest, BackOnTheRootPanelAsksToLeave) {
    ui->Back();
    auto* leave = dynamic_cast<LeaveGamePopup*>(ui->GetActivePopup());
    ASSERT_NE(leave, nullptr);
    leave->OnAcceptButtonPressed();
    EXPECT_EQ(standalone->quits, 1);
}

}  // namespace
}  // namespace uitest
