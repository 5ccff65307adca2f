// The main panel's rewarded offers as the scene builds them, with the ad
// player replaced at the ad layer's edge: the strip's delays, captions and
// timer across restarts, the booster timers and limited offers, the
// one-video guard, the VIP reward, and the jackpot spin's prize, first-jackpot
// rule and gauge reset.
#include <functional>
#include <string>

#include "UiFixture.h"
#include "core/MathHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/Upgrade.h"
#include "ui/BoosterButton.h"
#include "ui/BoosterDisplay.h"
#include "ui/CollectPopupJackpot1.h"
#include "ui/GameSounds.h"
#include "ui/JackpotPopup.h"
#include "ui/LeaveGamePopup.h"
#include "ui/MainPanel.h"
#include "ui/MainSceneManager.h"
#include "ui/MainSceneUIManager.h"
#include "ui/Strip.h"
#include "ui/VipPopup.h"

namespace uitest {
namespace {

using namespace Game::UI;
using AdsManagement::RewardedVideoEvent;
using core::BigInteger;
using Game::Boosters::BoosterType;
namespace MS = Game::Scene::MainScene;

// SetUp prepares only the player data and services; each test calls Build itself, so it can first
// set the data or configuration the interface is to start from. Videos are then played by hand: a
// tap leaves a callback in video, and Send or Watched feeds it events.
class RewardedOffersUITest : public UiFixture {
protected:
    void SetUp() override {
        // Must come first: it creates the world, the configuration and the services that the lines
        // below read or replace.
        UiFixture::SetUp();
        // Player data whose boosters last as configured, as the application's do.
        Game::GameDatasServices gds;
        // The lambdas keep this raw pointer. The fixture declares config before datas, so the
        // configuration is destroyed after the player data that calls them.
        const Game::GameConfig* c = config.get();
        gds.maxFarmCount = [c] { return c->GetMaxFarmCount(); };
        gds.getMaxFarmCount = [c] { return c->GetMaxFarmCount(); };
        gds.getFarmUnlockLevel = [c](int32_t i) { return c->GetFarmUnlockLevel(i); };
        gds.boosterTimer = [c](BoosterType t) { return c->game.boosterTimer.at(static_cast<size_t>(t)); };
        datas = std::make_unique<Game::GameDatas>(gds);
        datas->LoadDatas();
        // The services and the level source were set up over the player data just replaced, so
        // both have to be tied to the new object.
        standalone = std::make_unique<scenes::StandaloneServices>(*datas, *config);
        Game::Upgrade::SetLevelSource(datas.get());
        standalone->rewardedVideoAvailable = true;
    }
    // The interface built over the player data as it stands.
    void Build() {
        BuildMainSceneUI();
        auto* scene = engine::GameObject::FindObjectOfType<MS::MainSceneManager>();
        ASSERT_NE(scene, nullptr);
        // The callback is stored, not called, so a request stays open until the test sends an
        // event. One callback is kept: a second request overwrites the first, and a test that
        // needs the older one must copy it beforehand.
        ads.rewarded = [this](AdsManagement::RewardedVideoCallback cb) {
            ++videoRequests;
            video = std::move(cb);
        };
        ads.interstitial = [](AdsManagement::InterstitialCallback) {};
        Step(3);
        ui = engine::GameObject::FindObjectOfType<MainSceneUIManager>();
        panel = ui->GetPanel<MS::UI::MainPanel>();
        strip = engine::GameObject::FindObjectOfType<MS::UI::Strip>();
        ASSERT_NE(strip, nullptr);
    }
    // Without a request so far this just runs a frame. The callback is not cleared afterwards, so
    // the same video can be sent further events.
    void Send(RewardedVideoEvent e) {
        if (video) video(e);
        Step();
    }
    // The reward comes before the close, each a frame apart; a close with no reward before it is
    // the case that must pay nothing.
    void Watched() {
        Send(RewardedVideoEvent::Opened);
        Send(RewardedVideoEvent::Rewarded);
        Send(RewardedVideoEvent::Closed);
    }
    // Quarter-second frames keep long waits cheap: 300 s takes 1200 frames instead of 18000. Time
    // is therefore coarse, so checks around a delay leave at least half a second of margin. The
    // usual 1/60 s step is restored at the end, as taps and popups are timed in those frames.
    static void Seconds(float s) {
        engine::Engine::Get().SetFixedStep(0.25f);
        engine::Engine::Get().StepFor(s);
        engine::Engine::Get().SetFixedStep(1.f / 60.f);
    }
    // Null when no such button is found, which is also how a hidden limited offer shows itself:
    // the expiry test relies on it.
    BoosterButton* Booster(BoosterType t, bool limited) {
        for (BoosterButton* b : engine::GameObject::FindObjectsOfType<BoosterButton>())
            if (b->upgradeType == t && b->m_limitedBonus == limited) return b;
        return nullptr;
    }
    int Events(const std::string& name) const {
        int n = 0;
        for (const auto& e : standalone->designEvents) n += e.name == name;
        return n;
    }
    bool StripOffered() const { return strip->m_button->gameObject()->activeSelf(); }
    std::string StripCaption() const { return strip->m_button->text(); }

    // Not owned: these point into the current world and dangle once StartFreshWorld runs, until
    // Build looks them up again.
    MainSceneUIManager* ui = nullptr;
    MS::UI::MainPanel* panel = nullptr;
    MS::UI::Strip* strip = nullptr;
    AdsManagement::RewardedVideoCallback video;
    // Counts over the whole test and is not reset by Build, so expectations are running totals.
    int videoRequests = 0;
};

// ---- Strip ----

TEST(StripTime, MinutesAndSecondsOfTwoDigitsAtLeast) {
    // Fractions are cut, not rounded: 119.6 s is 119 whole seconds, so 01:59 and not 02:00.
    // Minutes do not roll over into hours, so 6000 s reads 100:00, and a negative time is held at
    // zero.
    const std::pair<float, const char*> cases[] = {{299.7f, "04:59"}, {119.6f, "01:59"}, {3599.9f, "59:59"},
                                                   {3600.f, "60:00"}, {0.f, "00:00"},    {-3.f, "00:00"},
                                                   {6000.f, "100:00"}};
    for (auto [t, text] : cases) EXPECT_EQ(MS::UI::Strip::FloatToTime(t), text) << t;
}

TEST_F(RewardedOffersUITest, StripOffersAfterItsDelayAndComesBackAfterARestart) {
    struct Case {
        const char* what;
        float remaining;
        bool extended;
        float offeredAfter;  // 0: not before the doubling ends
        const char* caption;
    };
    // A start with no doubling running waits for the first delay; one that finds a doubling
    // already running waits for the delay between strips instead.
    const float first = config->game.delayFirstStrip, between = config->game.delayBetweenStrips;
    for (Case c : {Case{"fresh start", 0, false, first, "for 5 min"},
                   Case{"running, not extended", 200, false, between, "add 15 min"},
                   Case{"running and extended", 200, true, 0, nullptr}}) {
        SCOPED_TRACE(c.what);
        // Stands for a restart: the interface goes with the old world while the player data, held
        // by the fixture, stays. The event system and the camera made in SetUp are lost too, so
        // they are created again before Build.
        engine::Engine::StartFreshWorld();
        engine::GameObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
        engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>()->gameObject()->SetTag("MainCamera");
        datas->moneyMultiplierRemainingTime(c.remaining);
        datas->moneyMultiplierExtended(c.extended);
        Build();
        EXPECT_FALSE(StripOffered());
        EXPECT_EQ(strip->m_display->activeSelf(), c.remaining > 0);
        if (c.offeredAfter > 0) {
            // Brackets the moment of the offer: for a delay of D seconds it must be absent about D
            // - 1 seconds after the build and present about D + 0.5 seconds after it.
            Seconds(c.offeredAfter - 1);
            EXPECT_FALSE(StripOffered()) << "offered too early";
            Seconds(1.5f);
            EXPECT_TRUE(StripOffered());
            EXPECT_EQ(StripCaption(), c.caption);
        } else {
            Seconds(between + 5);
            EXPECT_FALSE(StripOffered()) << "a second extension was offered";
            // The doubling ends: the flag clears and the offer follows the usual delay.
            datas->moneyMultiplierRemainingTime(0);
            // The strip notices the end of the doubling in its own frame update, so one frame has
            // to pass before the flag and the timer are checked.
            Step();
            EXPECT_FALSE(datas->moneyMultiplierExtended());
            EXPECT_FALSE(strip->m_display->activeSelf());
            Seconds(between + 1);
            EXPECT_TRUE(StripOffered());
            EXPECT_EQ(StripCaption(), "for 5 min");
        }
    }
}

TEST_F(RewardedOffersUITest, StripGrantsFiveMinutesThenExtendsOnceByFifteen) {
    Build();
    Seconds(config->game.delayFirstStrip + 1);
    ASSERT_TRUE(StripOffered());
    // Refused (no video may be shown): the offer stays.
    standalone->rewardedVideoAvailable = false;
    // A real tap, to show that the refusal happens before the ad layer: the request count stays at
    // zero and the offer is not used up.
    Tap(strip->m_button.get());
    EXPECT_TRUE(StripOffered());
    EXPECT_EQ(videoRequests, 0);
    standalone->rewardedVideoAvailable = true;
    // Failed: nothing, and the offer is back.
    strip->OnClick();
    Send(RewardedVideoEvent::Failed);
    EXPECT_TRUE(StripOffered());
    EXPECT_FLOAT_EQ(datas->moneyMultiplierRemainingTime(), 0);
    strip->OnClick();
    Watched();
    // Exactly 300 although frames have passed since the reward: stepping the interface does not
    // run the doubling down here, so the test sets the remaining time itself when it needs another
    // value.
    EXPECT_FLOAT_EQ(datas->moneyMultiplierRemainingTime(), 300);
    EXPECT_EQ(Events("rewarded_shown_stripe_5_5min"), 1);
    EXPECT_FALSE(StripOffered());
    Step();
    EXPECT_EQ(strip->m_displayTimeText->text(), "05:00");
    // With 200 s left the extension gives 1100 s, named for the extension.
    datas->moneyMultiplierRemainingTime(200);
    Seconds(config->game.delayBetweenStrips + 1);
    ASSERT_TRUE(StripOffered());
    EXPECT_EQ(StripCaption(), "add 15 min");
    // The extension adds to what is left instead of starting over: 200 s left plus 15 x 60 = 900 s
    // makes 1100 s.
    const float left = datas->moneyMultiplierRemainingTime();
    strip->OnClick();
    Watched();
    EXPECT_FLOAT_EQ(datas->moneyMultiplierRemainingTime(), left + 900);
    EXPECT_TRUE(datas->moneyMultiplierExtended());
    EXPECT_EQ(Events("rewarded_shown_stripe_15_min"), 1);
    // The wait that brought the previous offer brings none now, because the extended flag holds it
    // back while the doubling lasts.
    Seconds(config->game.delayBetweenStrips + 1);
    EXPECT_FALSE(StripOffered());
}

// ---- Booster widgets ----

TEST_F(RewardedOffersUITest, BoosterTimersShowTheRemainingTimeAndRestartFullAtEachGrant) {
    Build();
    // Searched anew at each call, since a display comes and goes with its booster. Limited offers
    // use the same component and are left out.
    auto displays = [] {
        std::vector<MS::UI::BoosterDisplay*> out;
        for (auto* d : engine::GameObject::FindObjectsOfType<MS::UI::BoosterDisplay>())
            if (!d->m_isLimited) out.push_back(d);
        return out;
    };
    EXPECT_TRUE(displays().empty());  // nothing runs
    // Two grants add up, so the full length becomes twice the configured time. The ring is
    // measured against that sum and reads full again, not half or double.
    datas->IncreaseBoosterTime(BoosterType::GoldenVehicle, 1);
    datas->IncreaseBoosterTime(BoosterType::GoldenVehicle, 1);
    Step();
    ASSERT_EQ(displays().size(), 1u);
    MS::UI::BoosterDisplay* golden = displays().front();
    EXPECT_EQ(golden->m_boosterType, BoosterType::GoldenVehicle);
    EXPECT_FLOAT_EQ(golden->m_boosterDuration, 2 * config->game.boosterTimer[1]);
    EXPECT_NEAR(golden->m_timerImage->fillAmount, 1, 1e-3);
    // The argument is the time that has passed: taking all but 119.6 s leaves 119.6 s, shown as
    // 01:59 because the fraction is cut.
    datas->UpdateBoostersTime(2 * config->game.boosterTimer[1] - 119.6f);
    Step();
    EXPECT_EQ(golden->m_timerText->text(), "01:59");
    // More than the 119.6 s left, so the booster runs past its end and its display must go.
    datas->UpdateBoostersTime(200);
    Step(2);
    EXPECT_TRUE(displays().empty());
}

TEST_F(RewardedOffersUITest, LimitedOffersNeverRepeatAndExpireOnceUntaken) {
    Build();
    int expired = 0;
    auto sub = MS::UI::BoosterDisplay::onLimitedBoosterDisplayExpire.Subscribe([&] { ++expired; });
    // The boosters are numbered 0 to 2, so 3 matches none of them and rules nothing out for the
    // first draw.
    int last = panel->m_lastLimitedBoosterIndex;
    EXPECT_EQ(last, 3);  // any booster may come first
    // The first comparison is against 3 and cannot fail, which leaves 29 real ones. An even draw
    // among three that allowed repeats would get through them about once in 128,000 runs.
    for (int i = 0; i < 30; ++i) {
        panel->DisplayLimitedBooster();
        EXPECT_NE(panel->m_lastLimitedBoosterIndex, last);
        last = panel->m_lastLimitedBoosterIndex;
    }
    EXPECT_EQ(Events("alien_display") + Events("gold_cars_display") + Events("bulldozer_display"), 30);
    for (const auto& e : standalone->designEvents)
        if (e.name.ends_with("_display")) {
            // A display event goes to the engine's analytics, the social service and the analytics
            // service, but not to attribution.
            EXPECT_TRUE(e.engineAnalytics && e.social && !e.attribution && e.analyticsService) << e.name;
        }
    // The last one shown runs out untaken: hidden, and the expiry is raised once.
    const auto type = static_cast<BoosterType>(last);
    ASSERT_NE(Booster(type, true), nullptr);
    Seconds(config->game.limitedBoosterTimer + 1);
    EXPECT_EQ(Booster(type, true), nullptr);
    // At least one, not exactly one: the loop showed offers of more than one booster and the
    // handler does not tell whose expiry it counts. The count staying still afterwards shows that
    // none is raised again.
    EXPECT_GE(expired, 1);
    const int before = expired;
    Seconds(2);
    EXPECT_EQ(expired, before);
}

TEST_F(RewardedOffersUITest, OneVideoAtATimeAndOnlyARewardPays) {
    Build();
    BoosterButton* golden = Booster(BoosterType::GoldenVehicle, false);
    BoosterButton* aliens = Booster(BoosterType::AlienInvasion, false);
    ASSERT_TRUE(golden && aliens);
    Tap(golden->button.get());
    aliens->OnButtonClick();  // while the first is out (under the overlay): only the choice changes
    EXPECT_EQ(videoRequests, 1);
    EXPECT_EQ(panel->m_clickedBoosterType, BoosterType::AlienInvasion);
    // The reward goes to the booster chosen last, not to the one whose tap requested the video, so
    // the aliens are paid and the golden vehicle gets nothing.
    Watched();
    EXPECT_FLOAT_EQ(datas->BoosterRemainingTime(BoosterType::AlienInvasion), config->game.boosterTimer[0]);
    EXPECT_FLOAT_EQ(datas->BoosterRemainingTime(BoosterType::GoldenVehicle), 0);
    EXPECT_EQ(Events("rewarded_shown_bonus_alien"), 1);
    ASSERT_NE(Game::UI::GameSounds::Main(), nullptr);
    EXPECT_EQ(Game::UI::GameSounds::Main()->player().playCount("booster_start"), 1);
    // Closed early or failed: nothing, the guard and the overlay are cleared.
    for (RewardedVideoEvent end : {RewardedVideoEvent::Closed, RewardedVideoEvent::Failed}) {
        SCOPED_TRACE(static_cast<int>(end));
        Tap(golden->button.get());
        EXPECT_TRUE(panel->rewardedVideoStarted());
        Send(RewardedVideoEvent::Opened);
        Send(end);
        EXPECT_FALSE(panel->rewardedVideoStarted());
        EXPECT_FALSE(ui->m_processingPopup->gameObject()->activeSelf());
        EXPECT_FLOAT_EQ(datas->BoosterRemainingTime(BoosterType::GoldenVehicle), 0);
        EXPECT_TRUE(golden->button->interactable());
    }
    // A late repeat of an earlier video's reward pays nothing.
    auto stale = video;
    Tap(golden->button.get());
    Watched();
    const float goldenTime = datas->BoosterRemainingTime(BoosterType::GoldenVehicle);
    // Called directly, once for the old video and once more for the one just paid; each request
    // may pay at most once, so the golden time must not move.
    stale(RewardedVideoEvent::Rewarded);
    video(RewardedVideoEvent::Rewarded);
    EXPECT_FLOAT_EQ(datas->BoosterRemainingTime(BoosterType::GoldenVehicle), goldenTime);
    // Two rewards were paid, one for each booster. The closed and failed videos and the late
    // repeats do not count.
    EXPECT_EQ(datas->lifetimeRewardedShown(), 2u);
    // Booster buttons follow the video's availability.
    standalone->onRewardedVideoAvailabilityChange().Invoke(false);
    EXPECT_FALSE(golden->button->interactable());
    standalone->onRewardedVideoAvailabilityChange().Invoke(true);
    EXPECT_TRUE(golden->button->interactable());
}

TEST_F(RewardedOffersUITest, VipPaysTwentyMinutesOfIncomeOnlyFromTheMainPanel) {
    Build();
    // Another popup is up: the tap does nothing.
    ui->OpenPopup<LeaveGamePopup>();
    Step();
    panel->OnVipClicked(nullptr);
    EXPECT_EQ(videoRequests, 0);
    ui->CloseActivePopup(true);
    Step();
    panel->OnVipClicked(nullptr);
    ASSERT_EQ(videoRequests, 1);
    Watched();
    auto* vip = dynamic_cast<VipPopup*>(ui->GetActivePopup());
    ASSERT_NE(vip, nullptr);
    // 1200 is twenty minutes in seconds, multiplied by the offline earning rate.
    const BigInteger expected = Game::Upgrade::GetOfflineEarning() * BigInteger(1200);
    EXPECT_EQ(vip->m_coinGain, expected);
    EXPECT_EQ(Events("rewarded_shown_limo"), 1);
    // Read with the popup already open, so the comparison measures what the collect tap alone
    // adds.
    const BigInteger coins = datas->coins();
    Tap(vip->m_collectCoinsButton.get());
    EXPECT_EQ(datas->coins(), coins + expected);
}

// ---- Jackpot ----

class JackpotUITest : public RewardedOffersUITest {
protected:
    // Opens the jackpot through the collect popup's jackpot video.
    JackpotPopup* Spin(int pending) {
        datas->pendingCoins(BigInteger(pending));
        // The pending coins were changed directly in the player data, so the panel is told to
        // refresh before its collect button is tapped.
        panel->UpdatePendingCoinsDisplay();
        Step(20);  // past the moment a popup just closed swallows taps
        Tap(panel->m_collectButton.get());
        Step();
        auto* collect = dynamic_cast<CollectPopupJackpot1*>(ui->GetActivePopup());
        EXPECT_NE(collect, nullptr);
        if (!collect) return nullptr;
        Tap(collect->m_jackpotButton.get());
        Watched();
        Seconds(0.3f);
        auto* jackpot = dynamic_cast<JackpotPopup*>(ui->GetActivePopup());
        EXPECT_NE(jackpot, nullptr);
        return jackpot;
    }
    // Gives an empty string when the child or its label component is missing, so a wrong index
    // fails the comparison instead of crashing.
    std::string LabelText(JackpotPopup* j, int i) {
        engine::Transform* t = j->m_multiplierTextContainer->gameObject()->transform().GetChild(static_cast<size_t>(i));
        auto* label = t ? t->gameObject()->GetComponent<MultiplierText>() : nullptr;
        return label ? label->m_text->text() : "";
    }
};

TEST_F(JackpotUITest, FirstSpinPaysTheFirstPrizeAndResetsTheGauge) {
    config->game.jackpotMode = 1;
    Build();
    datas->isFirstJackpot(true);
    // Above a full gauge on purpose: the collect must set it to 0, not carry over the 0.3 in
    // excess.
    datas->jackpotProgress(1.3f);
    JackpotPopup* j = Spin(1000);
    ASSERT_NE(j, nullptr);
    ASSERT_NE(Game::UI::GameSounds::Main(), nullptr);
    EXPECT_EQ(Game::UI::GameSounds::Main()->player().playCount("jackpot_spin"), 1);
    ASSERT_EQ(j->m_multiplierTextContainer->gameObject()->transform().childCount(),
              static_cast<size_t>(JackpotPopup::kLabelCount));
    EXPECT_EQ(LabelText(j, JackpotPopup::kPreviousPrizeLabel), "x1");  // no earlier prize yet
    const Game::JackpotGain& first = config->game.jackpotMultipliers.front();
    // The first jackpot is not drawn: it takes the first entry of the configured prizes. The flag
    // is cleared and the event sent as the spin starts, before anything is collected.
    EXPECT_EQ(j->jackpotGain().multiplier, first.multiplier);
    EXPECT_EQ(LabelText(j, JackpotPopup::kPrizeLabel), "x" + std::to_string(first.multiplier));
    EXPECT_FALSE(datas->isFirstJackpot());
    EXPECT_EQ(Events("first_jackpot"), 1);
    // Nothing to collect until the prize is shown.
    j->OnCollectClick();
    EXPECT_EQ(datas->coins(), BigInteger(0));
    Seconds(j->m_jackpotAnimDuration + 1);
    ASSERT_TRUE(j->readyToCollect());
    // The prize reads as money, with its currency sign.
    EXPECT_EQ(j->m_gainText->text(),
              "$" + Game::MathHelper::ConvertToEngineeringNotation(BigInteger(1000 * first.multiplier), 3, 3));
    // The prize is worked out on the 1000 coins pending when the spin began. Collecting takes just
    // those away, so 1250 - 1000 = 250 stay pending and are not multiplied.
    datas->pendingCoins(BigInteger(1250));  // earned during the spin
    Tap(j->m_collectButton.get());
    j->OnCollectClick();  // a second collect pays nothing
    EXPECT_EQ(datas->coins(), BigInteger(1000 * first.multiplier));
    EXPECT_EQ(datas->pendingCoins(), BigInteger(250));
    EXPECT_FLOAT_EQ(datas->jackpotProgress(), 0);
    EXPECT_EQ(datas->lifetimeCollect(), 1u);
    Step();
    EXPECT_EQ(ui->GetActivePopup(), nullptr);
}

TEST_F(JackpotUITest, ClosedBeforeTheCollectPaysNothingAndTheNextSpinShowsThePreviousPrize) {
    config->game.jackpotMode = 1;
    Build();
    datas->isFirstJackpot(false);  // a player past the first spin
    datas->jackpotProgress(1);
    JackpotPopup* j = Spin(500);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(Events("first_jackpot"), 0);
    Seconds(j->m_jackpotAnimDuration + 1);
    // Read before the popup closes, to be compared with the label of the next spin.
    const int32_t prize = j->jackpotGain().multiplier;
    ui->Back();  // the back key closes it
    Step();
    EXPECT_EQ(ui->GetActivePopup(), nullptr);
    EXPECT_EQ(datas->coins(), BigInteger(0));
    // An uncollected spin leaves the gauge full, so the player can spin again at once.
    EXPECT_FLOAT_EQ(datas->jackpotProgress(), 1);
    j = Spin(500);
    ASSERT_NE(j, nullptr);
    // The previous prize is remembered from the spin itself: it is shown here although it was
    // never collected.
    EXPECT_EQ(LabelText(j, JackpotPopup::kPreviousPrizeLabel), "x" + std::to_string(prize));
}

}  // namespace
}  // namespace uitest
