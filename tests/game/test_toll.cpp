// Tolls and vehicles together: line rebuild on focus, bumper-to-bumper
// queue, fever, the bulldozer column, aliens, VIP removal and focus changes
// that must leave no dangling link.
#include <cmath>

#include "sim_fixture.h"

namespace simtest {
namespace {

using Boosters::BoosterType;
using core::BigInteger;

// Drives tolls through a simulated world frame by frame and checks the linked line of vehicles
// after events that could break it. Each test builds a world, sets toll or game manager fields
// directly, advances with Step or StepFor, then reads state back. The line hangs from
// m_payingVehicle at the booth and runs through nextVehicle and previousVehicle, so many tests end
// with ExpectLineConsistent. Order matters around focus: a toll loses focus, one step tears its
// line down, and only then are counters set for the rebuild that Focused(true) performs at once.
TEST_F(SimTest, RefocusRebuildsTheLineFromOutVehicles) {
    struct Case {
        float out;
        int32_t queueBefore;
        int spawned;
        int32_t queueAfter;
        float outAfter;
    };
    // Row by row: 20.7 is capped at 16 vehicles and the excess is dropped; 2.3 rounds up to three
    // vehicles but keeps its fraction; with nothing out, the two queued vehicles move onto the
    // line; at -3.6 three of the five queued are gone and the other two are placed.
    const Case cases[] = {
        {20.7f, 0, 16, 0, 16.f},
        {2.3f, 0, 3, 0, 2.3f},
        {0.f, 2, 0, 2, 0.f},
        {-3.6f, 5, 0, 2, 0.f},
    };
    BuildWorld(1, true);
    Toll* toll = TollAt(0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        toll->Focused(false);
        Step();  // the old line is torn down
        ASSERT_TRUE(VehiclesOf(toll).empty());
        // Set while the toll is out of focus, because Focused(true) reads both counters as it
        // rebuilds the line.
        toll->m_outVehicles = c.out;
        toll->m_queueCounter = c.queueBefore;
        toll->Focused(true);
        const auto vehicles = VehiclesOf(toll);
        EXPECT_EQ(static_cast<int>(vehicles.size()), c.spawned);
        EXPECT_EQ(toll->m_queueCounter, c.queueAfter);
        EXPECT_FLOAT_EQ(toll->m_outVehicles, c.outAfter);
        // Bumper to bumper from the booth upward along the line.
        float expectedY = kPayY;
        int n = 0;
        // Walks the links rather than VehiclesOf, so the final count also proves that the chain
        // reaches each spawned vehicle. With sizes a and b, the third vehicle must stand at kPayY
        // + a + b.
        for (Vehicle* v = toll->m_payingVehicle.get(); v; v = v->nextVehicle.get(), ++n) {
            EXPECT_FLOAT_EQ(v->transform().position().y, expectedY);
            expectedY += v->SizeY();
        }
        EXPECT_EQ(n, c.spawned);
        ExpectLineConsistent(toll);
    }
}

TEST_F(SimTest, ReselectingTheStationOnScreenKeepsItsLine) {
    BuildWorld(1, true);
    Toll* toll = TollAt(0, 0);
    toll->Focused(false);
    Step();
    // A whole number of vehicles, so the rebuild gives exactly four and a later change in the
    // count can only come from the second selection.
    toll->m_outVehicles = 4;
    toll->Focused(true);
    ASSERT_EQ(VehiclesOf(toll).size(), 4u);
    // The station selected again (map or navigation) while it is on screen.
    IMainPanel::OnFarmSelected.Invoke();
    // Focus is given again with no Focused(false) in between. This has to leave the line alone: a
    // second rebuild on top of the first would add vehicles or change m_outVehicles.
    toll->Focused(true);
    EXPECT_EQ(VehiclesOf(toll).size(), 4u);
    EXPECT_FLOAT_EQ(toll->m_outVehicles, 4.f);
    ExpectLineConsistent(toll);
}

TEST_F(SimTest, VehiclesQueueBumperToBumperAndNeverBelowTheBooth) {
    BuildWorld(1, true);
    Toll* toll = TollAt(0, 0);
    // Far longer than the 90 seconds simulated below, so no payment can complete by time and free
    // the booth.
    toll->m_paymentDuration = 1000;  // nobody pays: the line only grows
    StepFor(90.f);
    ExpectLineConsistent(toll);
    Vehicle* head = toll->m_payingVehicle.get();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->m_state, Vehicle::State::Waiting);
    // It stops within one frame of travel of the booth.
    EXPECT_NEAR(head->transform().position().y, kPayY, 0.05f);
    int n = 0;
    // Starts behind the head and stops before the last vehicle, which has no nextVehicle and may
    // still be driving in.
    for (Vehicle* v = head->nextVehicle.get(); v && v->nextVehicle; v = v->nextVehicle.get()) {
        Vehicle* ahead = v->previousVehicle.get();
        ASSERT_NE(ahead, nullptr);
        // Only vehicles that stand still on the visible road are measured, since a moving one may
        // rightly have a gap ahead of it.
        if (v->m_speed == 0 && v->transform().position().y < kScreenTopY) {
            EXPECT_NEAR(v->transform().position().y, ahead->transform().position().y + ahead->SizeY(), 0.05f);
            ++n;
        }
        EXPECT_GE(v->transform().position().y, kPayY);
    }
    // Keeps the spacing check from passing emptily: at least two stopped vehicles must have been
    // measured.
    EXPECT_GE(n, 2);
    EXPECT_GT(toll->m_queueCounter + toll->m_hiddenVehicleCount, 0);
    EXPECT_TRUE(toll->m_queueUI->activeSelf());
    // The label shows the sum of both counters, so 3 queued and 2 hidden would read "+5".
    EXPECT_EQ(toll->m_queueText->text(), "+" + std::to_string(toll->m_queueCounter + toll->m_hiddenVehicleCount));
}

TEST_F(SimTest, FiveTapsInOneFrameStartAFiveSecondFever) {
    BuildWorld(1, true);
    Toll* toll = TollAt(0, 0);
    int toggles = 0;
    // Counts only switches to on, so the end of the fever does not disturb the expected single
    // toggle.
    auto sub = toll->onFeverToggle.Subscribe([&](bool on) { toggles += on ? 1 : 0; });
    // Each tap adds 0.2 to the meter, so five taps reach 1.0 and start the fever without a frame
    // passing between them.
    for (int i = 0; i < 5; ++i) toll->AutoPayment(true);
    EXPECT_TRUE(toll->fever);
    EXPECT_EQ(toggles, 1);
    EXPECT_FLOAT_EQ(toll->m_feverTimer, 5.f);
    EXPECT_FLOAT_EQ(toll->m_payingWayPoint->speedLimit, 10.f);
    EXPECT_EQ(toll->m_feverText->text(), "FURY");
    EXPECT_FALSE(toll->m_feverJauge->gameObject()->activeSelf());
    // 4.9 seconds stays just inside the five-second timer, and the further 0.2 brings the total to
    // 5.1, just past it.
    StepFor(4.9f);
    EXPECT_TRUE(toll->fever);
    EXPECT_EQ(toll->m_feverText->text(), "FURY");
    StepFor(0.2f);
    EXPECT_FALSE(toll->fever);
    EXPECT_FLOAT_EQ(toll->m_feverMeter, 0.f);
    EXPECT_FLOAT_EQ(toll->m_payingWayPoint->speedLimit, 0.f);
    // The label is read one frame after the fever has ended, which gives the text time to be
    // cleared.
    Step();
    EXPECT_EQ(toll->m_feverText->text(), "");
}

// The fever's word is the player's language's, and follows a change of it
// while the word shows.
TEST_F(SimTest, TheFeverWordFollowsThePlayersLanguage) {
    BuildWorld(1, true);
    Toll* toll = TollAt(0, 0);
    for (int i = 0; i < 5; ++i) toll->AutoPayment(true);
    StepFor(0.1f);
    EXPECT_EQ(toll->m_feverText->text(), "FURY");
    // Both the text tables and the player's saved language are switched. The fever is still
    // running here, so the visible word has to change without a new fever starting.
    Game::UI::Localization::SetCurrentLanguage("French");
    datas->language(Types::Language::French);
    StepFor(0.1f);
    EXPECT_EQ(toll->m_feverText->text(), "FURIE");
    // The language is set through a static call and not on an object of this test, so it is put
    // back to English for the tests that follow.
    Game::UI::Localization::SetCurrentLanguage("English");
}

TEST_F(SimTest, TapWithoutPaymentOnlyHurriesTheHeadAndFillsTheMeter) {
    BuildWorld(1, true);
    Toll* toll = TollAt(0, 0);
    Step();  // first vehicle appears at the spawn point
    Vehicle* head = toll->m_payingVehicle.get();
    ASSERT_NE(head, nullptr);
    // The case needs a head still on its way to the booth; once the toll waits for action, a tap
    // counts towards payment instead.
    ASSERT_FALSE(toll->m_waitingForAction);
    int taps = 0;
    auto sub = Toll::onTap.Subscribe([&] { ++taps; });
    toll->AutoPayment(true);
    // With nothing to pay, the tap is not announced through onTap and the automatic payment step
    // does not move. Only the speed-up, the meter and the animation react.
    EXPECT_EQ(taps, 0);
    EXPECT_FLOAT_EQ(toll->m_autoStepTime, 0.f);
    EXPECT_TRUE(head->m_fast);
    EXPECT_FLOAT_EQ(toll->m_feverMeter, 0.2f);
    EXPECT_TRUE(toll->m_animator->GetTrigger("tap"));
    // Fast mode runs at full speed and snaps onto the booth.
    StepFor(1.5f);
    EXPECT_EQ(head->m_state, Vehicle::State::Waiting);
    EXPECT_FLOAT_EQ(head->transform().position().y, kPayY);
}

TEST_F(SimTest, TapsPayInThreeAndNerfTheNextSpawnWhileQueued) {
    BuildWorld(1, true);
    Toll* toll = TollAt(0, 0);
    // Runs until the head is ready to pay, with a limit of 600 frames so that a stalled line fails
    // the assert below instead of hanging.
    for (int i = 0; i < 600 && !toll->m_waitingForAction; ++i) Step();
    ASSERT_TRUE(toll->m_waitingForAction);
    Vehicle* head = toll->m_payingVehicle.get();
    const BigInteger before = datas->pendingCoins();
    toll->AutoPayment(true);
    toll->AutoPayment(true);
    // Two taps are not enough: the same vehicle still holds the booth, and the third tap releases
    // it.
    EXPECT_EQ(toll->m_payingVehicle.get(), head);
    toll->AutoPayment(true);
    EXPECT_NE(toll->m_payingVehicle.get(), head);
    // The payment is the vehicle's gain times two. Reading the head's level is still possible here
    // because it is only exiting and no frame has passed.
    EXPECT_EQ(datas->pendingCoins(), before + Upgrade::GetVehicleGain(head->Level(), 0) * BigInteger(2));
    EXPECT_EQ(head->m_state, Vehicle::State::Exiting);
    EXPECT_TRUE(toll->m_playerMashing);

    // With three queued, the spawn leaves two, so the nerf of 8 still applies. The wait must then
    // be at least 8 * 0.8 = 6.4 normal spawn intervals, less a small float tolerance.
    toll->m_queueCounter = 3;
    toll->m_spawnNerf = 8;
    toll->SpawnVehicle(false, false);  // takes one from the queue: 2 left, the nerf stays
    EXPECT_FALSE(toll->m_playerMashing);
    EXPECT_GE(toll->m_nextVehicleTime, 8 * 0.8f * 1.f / Upgrade::GetSpawnRate(0) - 1e-4f);
}

TEST_F(SimTest, BulldozerOnThreeLanesPushesSixtyVehicles) {
    // Lanes are unlocked before the world is built, so the station starts with all three toll
    // posts.
    datas->UnlockLane(1);
    datas->UnlockLane(2);
    BuildWorld(1, true);
    ASSERT_EQ(farms[0]->m_tollPosts.size(), 3u);
    StepFor(1.f);
    gm->StartBuldozerEvent();
    int ordinary = 0, dozers = 0;
    for (int lane = 0; lane < 3; ++lane) {
        EXPECT_TRUE(TollAt(0, lane)->m_bulldozerRunning);
        for (Vehicle* v : VehiclesOf(TollAt(0, lane))) {
            // The bulldozer is tested first so that it is not counted among the pushed vehicles.
            // Over the three lanes the totals must be 60 stuck vehicles and 3 bulldozers.
            if (v->m_buldozer) {
                ++dozers;
            } else if (v->m_state == Vehicle::State::WaitForPush && v->m_stuck) {
                ++ordinary;
            }
        }
    }
    EXPECT_EQ(ordinary, 60);
    EXPECT_EQ(dozers, 3);
    EXPECT_TRUE(gm->m_buldozer);

    int pays = 0;
    Callback<> count([&pays] { ++pays; });
    payEvent.AddListener(count);
    // Waits for the game manager's flag to clear, within a limit of 3600 frames. The lanes have
    // flags of their own, which the next loop waits for.
    for (int i = 0; i < 60 * 60 && gm->m_buldozer; ++i) Step();
    EXPECT_FALSE(gm->m_buldozer);
    EXPECT_EQ(panel->ended, std::vector<BoosterType>{BoosterType::Buldozer});
    for (int i = 0; i < 60 * 20; ++i) {
        bool running = false;
        for (int lane = 0; lane < 3; ++lane) running |= TollAt(0, lane)->m_bulldozerRunning;
        if (!running) break;
        Step();
    }
    // The listener captures the local pays by reference, so it is removed before that variable
    // goes out of scope.
    payEvent.RemoveListener(count);
    // A lower bound, because ordinary vehicles may also pay while the columns finish.
    EXPECT_GE(pays, 60);
    for (int lane = 0; lane < 3; ++lane) {
        Toll* toll = TollAt(0, lane);
        EXPECT_FALSE(toll->m_bulldozerRunning);
        for (Vehicle* v : VehiclesOf(toll)) EXPECT_FALSE(v->m_buldozer);
    }
}

TEST_F(SimTest, LeavingDuringBulldozerOrFeverLeavesNoVehicleOrLink) {
    BuildWorld(1, true);
    Toll* toll = TollAt(0, 0);
    StepFor(3.f);
    // The fever is started first and the bulldozer on top of it, so that leaving has to end both
    // at once.
    for (int i = 0; i < 5; ++i) toll->AutoPayment(true);
    ASSERT_TRUE(toll->fever);
    gm->StartBuldozerEvent();
    StepFor(0.5f);
    toll->Focused(false);
    // No step lies between losing focus and these checks: the lane flag, the game manager's flag
    // and the single end notice must be settled inside Focused(false). The vehicles themselves are
    // gone only after the next step.
    EXPECT_FALSE(toll->m_bulldozerRunning);
    EXPECT_FALSE(gm->m_buldozer);
    EXPECT_EQ(panel->ended.size(), 1u);
    Step();
    EXPECT_TRUE(VehiclesOf(toll).empty());
    EXPECT_FALSE(toll->m_payingVehicle);
    EXPECT_FALSE(toll->m_lastSpawnedVehicle);
    // Back on screen: the line is rebuilt and runs on normally.
    toll->Focused(true);
    StepFor(5.f);
    ExpectLineConsistent(toll);
    EXPECT_FALSE(VehiclesOf(toll).empty());
}

// A vehicle that paid and left comes back for a later spawn: nothing that
// pointed at it in its old life still does, and it starts as a new one.
TEST_F(SimTest, AVehicleThatLeftComesBackAsANewOne) {
    BuildWorld(1, true);
    Toll* toll = TollAt(0, 0);
    StepFor(2.f);
    Vehicle* head = toll->m_payingVehicle.get();
    ASSERT_NE(head, nullptr);
    // These handles turn empty when the vehicle's life ends, while the raw head pointer keeps the
    // address needed to recognise the same object later.
    engine::Ref<Vehicle> old(head);
    engine::Ref<engine::GameObject> oldObject(head->gameObject());
    head->transform().localRotation = 15;  // as a bulldozer push leaves it
    const std::string oldName = head->gameObject()->name();
    for (int f = 0; f < 2000 && old; ++f) Step();
    ASSERT_FALSE(old) << "the handles of its old life read as none";
    EXPECT_FALSE(oldObject);
    bool reused = false;
    for (int f = 0; f < 4000 && !reused; ++f) {
        Step();
        // Compares addresses only. The fields of head are read again once it is back in the line.
        for (Vehicle* v : VehiclesOf(toll)) reused = reused || v == head;
    }
    ASSERT_TRUE(reused);
    EXPECT_NE(head->gameObject()->name(), oldName);
    EXPECT_FLOAT_EQ(head->transform().localRotation, 0.f);
    EXPECT_FALSE(head->m_hasPaid);
    EXPECT_NE(head->m_state, Vehicle::State::Exiting);
    // The vehicle may have come back some frames ago or just now, so the check links both facts:
    // it is the last spawned exactly when no vehicle follows it.
    EXPECT_EQ(toll->m_lastSpawnedVehicle.get() == head, head->nextVehicle.get() == nullptr);
    ExpectLineConsistent(toll);
    StepFor(20.f);
    ExpectLineConsistent(toll);
}

TEST_F(SimTest, VipRemovalAndStationChangeReleaseTheVipFlag) {
    BuildWorld(1, true);
    Toll* toll = TollAt(0, 0);
    StepFor(3.f);
    // The request is used up by the next spawn: waitingForVip goes back to false and vipRunning
    // becomes true.
    gm->waitingForVip = true;
    toll->SpawnVehicle(false, false);
    Vehicle* vip = toll->m_lastSpawnedVehicle.get();
    ASSERT_TRUE(vip && vip->m_vip);
    EXPECT_TRUE(gm->vipRunning);
    EXPECT_FALSE(gm->waitingForVip);
    Step();
    // Changing station with the VIP on the road.
    toll->Focused(false);
    Step();
    EXPECT_FALSE(gm->vipRunning);

    // Removing the VIP while it is being paid hands the booth to the next
    // vehicle without carrying the payment over.
    toll->m_outVehicles = 3;
    // Asked for before focus returns, so the first vehicle of the rebuilt line takes the VIP role
    // and stands at the booth.
    gm->waitingForVip = true;
    toll->Focused(true);
    Vehicle* head = toll->m_payingVehicle.get();
    ASSERT_TRUE(head && head->m_vip);
    Step(2);
    ASSERT_TRUE(toll->m_waitingForAction);
    // Taken before Remove, which unlinks the head from its successor.
    Vehicle* second = head->nextVehicle.get();
    head->Remove();
    EXPECT_EQ(toll->m_payingVehicle.get(), second);
    EXPECT_FALSE(toll->m_waitingForAction);
    EXPECT_FALSE(second->previousVehicle);
    EXPECT_FALSE(gm->vipRunning);
    Step();
    // One more frame shows that the second vehicle did not inherit the first one's payment; if it
    // had, it would already be leaving.
    EXPECT_NE(second->m_state, Vehicle::State::Exiting);
    ExpectLineConsistent(toll);
}

TEST_F(SimTest, AlienPaysOnceAtTheBoothWithTheNewestKind) {
    // Makes level 1 the newest kind, which is why the expected gain below is computed for level 1
    // and not 0.
    datas->IncreaseUpgradeLevel(0, UpgradeType::UnlockedVehicle);
    BuildWorld(1, false);
    Toll* toll = TollAt(0, 0);
    engine::GameObject* go = engine::Instantiate(toll->m_alien, toll->m_spawnPoint->gameObject());
    Alien* alien = go->GetComponent<Alien>();
    engine::Ref<Alien> ref(alien);
    alien->Init(toll->m_payingWayPoint, toll->m_exitWayPoint, 0);
    const BigInteger gain = Upgrade::GetVehicleGain(1, 0) * BigInteger(2);  // level 1 doubles
    int pays = 0;
    Callback<> count([&pays] { ++pays; });
    payEvent.AddListener(count);
    float payY = 0;
    bool seen = false;
    for (int i = 0; i < 600 && ref; ++i) {
        // The position is read before the step, so payY is where the alien stood at the start of
        // the frame that paid: at or below the booth by no more than 0.5.
        const float y = alien->transform().position().y;
        Step();
        if (!seen && pays == 1) {
            seen = true;
            payY = y;
        }
    }
    payEvent.RemoveListener(count);
    EXPECT_FALSE(ref);
    EXPECT_EQ(pays, 1);
    EXPECT_LE(payY, kPayY);
    EXPECT_GT(payY, kPayY - 0.5f);
    // Exact equality, so a second payment would show here as well as in the pay count.
    EXPECT_EQ(datas->pendingCoins(), gain);
}

TEST_F(SimTest, LaneBoughtOnSelectedStationIsFocusedAndLaidOut) {
    BuildWorld(2, true);
    datas->UnlockLane(1);
    datas->UnlockLane(2);
    // The toll posts are added to a running station by this call; UnlockLane alone only records
    // the purchase in the player data.
    gm->UpdateUpgrades(UpgradeType::UnlockedLanes);
    ASSERT_EQ(farms[0]->m_tollPosts.size(), 3u);
    Toll* third = TollAt(0, 2);
    EXPECT_TRUE(third->Focused());
    EXPECT_FLOAT_EQ(third->transform().localPosition.x, 4.f);
    EXPECT_FALSE(TollAt(1, 0)->Focused());
    // The stations' positions are checked after 0.6 seconds, unlike the new toll's own place in
    // its station, which must be right at once.
    StepFor(0.6f);
    EXPECT_FLOAT_EQ(farms[0]->transform().localPosition.x, -3.f);
    EXPECT_FLOAT_EQ(farms[1]->transform().localPosition.x, 29.f);
}

}  // namespace
}  // namespace simtest
