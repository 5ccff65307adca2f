// Game manager: payment multipliers, experience and levels, the other
// stations' income, booster effects, VIP countdown and the offer schedule.
#include <algorithm>

#include "engine/gfx/render/Font.h"
#include "scenes/templates/Templates.h"
#include "sim_fixture.h"

namespace simtest {
namespace {

using Boosters::BoosterType;
using core::BigInteger;

TEST_F(SimTest, PaymentMultipliersLevelGoldenAndOffer) {
    struct Case {
        const char* name;
        int32_t level;
        bool golden;
        float offer;
        int32_t expected;
    };
    const Case cases[] = {
        {"level 1 doubles", 1, false, 0, 20},
        {"level 2 plain", 2, false, 0, 10},
        {"level 2 golden", 2, true, 0, 20},
        {"level 2 offer", 2, false, 5, 20},
        {"level 1 golden and offer: x8", 1, true, 5, 80},
    };
    BuildWorld(1, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        datas->level(c.level);
        gm->ComputeNeededXP();
        standalone->xpMax() = BigInteger(1000000);
        datas->moneyMultiplierRemainingTime(c.offer);
        if (c.golden) datas->IncreaseBoosterTime(BoosterType::GoldenVehicle, 1);
        datas->pendingCoins(BigInteger(0));
        datas->xp(BigInteger(0));
        int pays = 0;
        Callback<> count([&pays] { ++pays; });
        payEvent.AddListener(count);
        gm->CashIn(BigInteger(10), engine::Vec3{0, 0, 0});
        payEvent.RemoveListener(count);
        EXPECT_EQ(datas->pendingCoins(), BigInteger(c.expected));
        EXPECT_EQ(datas->xp(), BigInteger(c.expected));
        EXPECT_EQ(pays, 1);
        // Clear the golden booster for the next case.
        if (c.golden) datas->UpdateBoostersTime(1000);
        EXPECT_EQ(gm->m_gainMultiplier, BigInteger(1));
    }
}

TEST_F(SimTest, ThresholdsFollowFibonacciAndOneLevelPerCall) {
    BuildWorld(1, false);
    const std::pair<int32_t, int32_t> thresholds[] = {{1, 200}, {2, 200}, {3, 300}, {4, 500}, {5, 800}, {10, 8900}};
    for (auto [level, xp] : thresholds) {
        datas->level(level);
        gm->ComputeNeededXP();
        EXPECT_EQ(standalone->xpMax(), BigInteger(xp)) << "level " << level;
    }

    datas->level(1);
    datas->xp(BigInteger(0));
    gm->ComputeNeededXP();
    const size_t eventsBefore = standalone->designEvents.size();
    gm->AddCurrency(BigInteger(1000));  // worth levels 1, 2 and 3
    EXPECT_EQ(datas->level(), 2);
    EXPECT_EQ(datas->xp(), BigInteger(800));
    EXPECT_EQ(panel->levelShows, 1);
    ASSERT_EQ(standalone->designEvents.size(), eventsBefore + 1);
    EXPECT_EQ(standalone->designEvents.back().name, "level_achieved");
    EXPECT_EQ(standalone->designEvents.back().params.at(0).second, "1");
    gm->AddCurrency(BigInteger(0));
    EXPECT_EQ(datas->level(), 3);
    EXPECT_EQ(datas->xp(), BigInteger(600));
    gm->AddCurrency(BigInteger(0));
    EXPECT_EQ(datas->level(), 4);
    EXPECT_EQ(datas->xp(), BigInteger(300));
    gm->AddCurrency(BigInteger(0));
    EXPECT_EQ(datas->level(), 4);  // 300 < 500
    EXPECT_EQ(datas->pendingCoins(), BigInteger(1000));
}

TEST_F(SimTest, OtherStationsEarnOnceASecond) {
    datas->UnlockFarm(1);
    BuildWorld(2, false);
    const BigInteger income = Upgrade::GetFarmIncome(1);
    ASSERT_GT(income, BigInteger(0));
    standalone->xpMax() = BigInteger(1) << 200;  // no level-up noise
    gm->m_earningTimer = 0;
    datas->pendingCoins(BigInteger(0));

    StepFor(0.99f);
    EXPECT_EQ(datas->pendingCoins(), BigInteger(0));
    StepFor(0.02f);
    EXPECT_EQ(datas->pendingCoins(), income);
    // The doubled-money offer doubles the income but the golden booster does not.
    datas->IncreaseBoosterTime(BoosterType::GoldenVehicle, 1);
    datas->moneyMultiplierRemainingTime(10);
    StepFor(1.0f);
    EXPECT_EQ(datas->pendingCoins(), income + income * BigInteger(2));
}

TEST_F(SimTest, LockedStationEarnsNothing) {
    BuildWorld(2, false);
    standalone->xpMax() = BigInteger(1) << 200;
    datas->pendingCoins(BigInteger(0));
    StepFor(3.f);
    EXPECT_EQ(datas->pendingCoins(), BigInteger(0));
}

TEST_F(SimTest, AlienInvasionKeepsMultipliersUntilItEnds) {
    BuildWorld(1, false);
    datas->IncreaseBoosterTime(BoosterType::AlienInvasion, 1);
    EXPECT_EQ(veil->sortingOrder, 3);
    datas->IncreaseBoosterTime(BoosterType::GoldenVehicle, 1);  // golden granted during the invasion
    EXPECT_EQ(gm->speedMultiplier, 1);
    EXPECT_EQ(gm->m_gainMultiplier, BigInteger(1));
    datas->UpdateBoostersTime(30.5f);  // both end in the same call: the invasion first
    EXPECT_EQ(gm->speedMultiplier, 1);
    datas->IncreaseBoosterTime(BoosterType::GoldenVehicle, 1);
    EXPECT_EQ(gm->speedMultiplier, 2);
    EXPECT_EQ(gm->m_gainMultiplier, BigInteger(2));
    StepFor(1.1f);
    EXPECT_NEAR(veil->color.a, 0.5f, 1e-4f);
    EXPECT_EQ(veil->sortingOrder, 1);
}

TEST_F(SimTest, VipCountdownWaitsForVideoAndPausesWhileVipRuns) {
    config.game.timeBetweenVips = 2;
    BuildWorld(1, false);
    StepFor(2.5f);
    EXPECT_FALSE(gm->waitingForVip);  // no rewarded video: the request waits
    standalone->rewardedVideoAvailable = true;
    Step();
    EXPECT_TRUE(gm->waitingForVip);
    EXPECT_FLOAT_EQ(gm->m_vipTime, 2.f);
    gm->vipRunning = true;
    StepFor(5.f);
    EXPECT_FLOAT_EQ(gm->m_vipTime, 2.f);
}

TEST_F(SimTest, LimitedBoosterOfferRestartsAndWaitsForVideo) {
    BuildWorld(1, false);
    gm->DisplayLimitedBoosterManager(1.f);
    StepFor(0.5f);
    gm->DisplayLimitedBoosterManager(1.f);  // restarts the wait
    StepFor(0.7f);
    EXPECT_EQ(panel->limitedBoosters, 0);
    EXPECT_FALSE(gm->m_mustShowLimitedBooster);
    StepFor(0.4f);
    EXPECT_TRUE(gm->m_mustShowLimitedBooster);  // fell due without a video
    EXPECT_EQ(panel->limitedBoosters, 0);
    standalone->onRewardedVideoAvailabilityChange().Invoke(true);
    standalone->onRewardedVideoAvailabilityChange().Invoke(true);
    EXPECT_EQ(panel->limitedBoosters, 1);
}

TEST_F(SimTest, EndBuldozerEventTwiceEndsOnce) {
    BuildWorld(1, false);
    gm->EndBuldozerEvent();
    EXPECT_TRUE(panel->ended.empty());
    gm->StartBuldozerEvent();
    gm->EndBuldozerEvent();
    gm->EndBuldozerEvent();
    EXPECT_EQ(panel->ended.size(), 1u);
}

}  // namespace
}  // namespace simtest

namespace simtest {
namespace {

// Gain texts on the road, each with the world box of its drawn words.
struct ShownGain {
    std::string words;
    engine::Rect box;
};
std::vector<ShownGain> ShownGains() {
    std::vector<ShownGain> out;
    for (engine::ui::Text* t : engine::GameObject::FindObjectsOfType<engine::ui::Text>()) {
        engine::Transform* root = t->transform().parent();
        if (!root || root->gameObject()->name() != "Gain") continue;
        // The words stay inside the label's box.
        EXPECT_TRUE(t->FitsRect()) << t->text();
        const auto c = engine::ui::RectTransform::Of(t->gameObject())->GetWorldCorners();
        const float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
        const float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
        out.push_back({t->text(), {x0, y0, x1 - x0, y1 - y0}});
    }
    return out;
}

TEST_F(SimTest, GainTextsOfQuickPaymentsNeverCoverEachOther) {
    BuildWorld(1, false);
    gm->m_money = scenes::templates::GainTextTemplate();  // as the main scene sets it
    datas->level(2);
    gm->ComputeNeededXP();
    standalone->xpMax() = BigInteger(1000000);
    // Two payments of one booth in a row: one text with their sum.
    gm->CashIn(BigInteger(10), engine::Vec3{0, 0, 0});
    gm->CashIn(BigInteger(15), engine::Vec3{0, 0, 0});
    std::vector<ShownGain> gains = ShownGains();
    ASSERT_EQ(gains.size(), 1u);
    EXPECT_NE(gains[0].words.find("25"), std::string::npos) << gains[0].words;
    // The next lanes' booths pay at once (lanes are 2 units apart), and an
    // alien drops a payment close to the first: none covers another.
    gm->CashIn(BigInteger(1234567), engine::Vec3{2, 0, 0});
    gm->CashIn(BigInteger(10), engine::Vec3{-2, 0, 0});
    gm->CashIn(BigInteger(10), engine::Vec3{0.5f, 0.2f, 0});
    gains = ShownGains();
    ASSERT_EQ(gains.size(), 4u);
    for (size_t i = 0; i < gains.size(); ++i)
        for (size_t j = i + 1; j < gains.size(); ++j) {
            const engine::Rect& a = gains[i].box;
            const engine::Rect& b = gains[j].box;
            const bool overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
            EXPECT_FALSE(overlap) << gains[i].words << " and " << gains[j].words;
        }
    // Once a text has risen away, the same booth gets a new one.
    StepFor(0.8f);
    gm->CashIn(BigInteger(10), engine::Vec3{0, 0, 0});
    EXPECT_EQ(ShownGains().size(), 5u);
    engine::Engine::StartFreshWorld();
    engine::FontLibrary::CloseAll();  // measured without a renderer, nothing else closes them
}

}  // namespace
}  // namespace simtest

namespace simtest {

// The development keys reach the game manager through the engine's input by
// name: "u" levels up, "t" replays the tutorial.
TEST_F(SimTest, DevelopmentKeysLevelUpAndReplayTheTutorial) {
    engine::Input::Install();  // as the executable does: keys are polled each frame
    datas->haveCompleteTutorial(true);
    BuildWorld();
    const int32_t level = datas->level();
    const auto press = [this](SDL_Keycode key) {
        engine::Input::InjectKey(key, true);
        Step();
        engine::Input::InjectKey(key, false);
        Step();
    };
    press(SDLK_u);
    EXPECT_EQ(datas->level(), level + 1);
    EXPECT_TRUE(datas->haveCompleteTutorial());
    press(SDLK_t);
    EXPECT_FALSE(datas->haveCompleteTutorial());
    EXPECT_EQ(datas->level(), level + 1);
}

}  // namespace simtest
