// Mission model: counting from game events, the four update rules, scopes,
// completion and claim, assignment misuse, and leaving events on destruction.
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "missions/BasicMission.h"
#include "missions/CityMission.h"
#include "missions/LevelMission.h"
#include "missions/UpgradeMission.h"
#include "missions_fixture.h"

namespace missionstest {
namespace {

using Level = engine::log::Level;

// Drives single missions without a pack around them. The counters record what the mission under
// test raised, so a test can check both the resulting value and how many times its listeners were
// told. Values are compared with plain equality, which works because the tests use small whole
// numbers that a float holds exactly.
class MissionModelTest : public MissionsTest {
protected:
    // A lone mission assigned on its event, counting its own raised events.
    template <class T>
    std::unique_ptr<T> Assigned(float target, Mission::EUpdateType update,
                                Mission::ECompletionType completion = Mission::ECompletionType::Superior,
                                const char* event = EventNames::kVehiclePay) {
        // Everything is configured before Assign, since Assign is what binds the mission to the
        // event set here. A field that is read only when the event arrives, such as the station
        // index of an UpgradeMission, can still be set on the returned mission; a scope end event
        // cannot, and needs a Discard and a new Assign.
        auto m = std::make_unique<T>();
        m->m_name = "probe";
        m->m_targetValue = target;
        m->m_updateType = update;
        m->m_completionType = completion;
        m->m_gameEventListener.gameEvent = &Event(event);
        m->Bind(standalone->services());
        // Subscribed ahead of Assign, so anything raised while assigning would be counted too.
        m_subs.push_back(m->onCompleted.Subscribe([this](Mission*) { ++completions; }));
        m_subs.push_back(m->onUpdated.Subscribe([this](Mission*) { ++updates; }));
        m_subs.push_back(m->onClaimed.Subscribe([this](Mission*) { ++claims; }));
        m->Assign();
        return m;
    }

    int completions = 0, updates = 0, claims = 0;
    // Declared after the counters and therefore destroyed before them, as the handlers write to
    // them. The missions are locals of the test bodies, so these subscriptions outlive the events
    // they were taken from.
    std::vector<engine::Subscription> m_subs;
};

TEST_F(MissionModelTest, BasicAddCompletesOnTheTargetEventAndFreezes) {
    auto m = Assigned<BasicMission>(50, Mission::EUpdateType::Add);
    Raise(EventNames::kVehiclePay, 49);
    EXPECT_FALSE(m->completed());
    EXPECT_EQ(m->currentValue(), 49);
    Raise(EventNames::kVehiclePay);
    EXPECT_TRUE(m->completed());
    EXPECT_EQ(completions, 1);
    // Five more observations after completion leave the value at 50 but still raise onUpdated: 49
    // + 1 + 5 gives the 55 updates expected below.
    Raise(EventNames::kVehiclePay, 5);
    EXPECT_EQ(m->currentValue(), 50);
    EXPECT_EQ(m->savedValue(), 50);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(updates, 55);  // every observation is reported, also the frozen ones
}

// One row of the rule table: the value loaded first, the observations fed in order, and the value
// that must remain. For example, Add starting from 2 with 1, 1 and 3 ends at 7, while Override
// drops the loaded 9 and ends at the last observation, 6.
struct RuleCase {
    const char* name;
    Mission::EUpdateType update;
    float loaded;
    std::vector<float> observed;
    float expected;
};

// Observations go straight into UpdateValue; "Other" completion keeps the
// rule alone in play.
TEST_F(MissionModelTest, UpdateRules) {
    const RuleCase cases[] = {
        {"add", Mission::EUpdateType::Add, 2, {1, 1, 3}, 7},
        {"override", Mission::EUpdateType::Override, 9, {4, 2, 6}, 6},
        {"best keeps the highest", Mission::EUpdateType::Best, 5, {3, 8, 7}, 8},
        {"smallest ignores larger values", Mission::EUpdateType::Smallest, 5, {7, 9}, 5},
        {"smallest keeps the lowest", Mission::EUpdateType::Smallest, 5, {7, 3, 4}, 3},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh mission that is not assigned, so Load is accepted and no game
        // event can add observations of its own.
        BasicMission m;
        m.m_updateType = c.update;
        m.m_completionType = Mission::ECompletionType::Other;
        int raised = 0;
        auto sub = m.onUpdated.Subscribe([&](Mission*) { ++raised; });
        m.Load({c.loaded, false, false});
        for (float v : c.observed) m.UpdateValue(v);
        EXPECT_EQ(m.currentValue(), c.expected);
        // An observation is reported even when the rule rejects it: Smallest at 5 ignores both 7
        // and 9, yet raises two updates.
        EXPECT_EQ(raised, static_cast<int>(c.observed.size()));
        EXPECT_FALSE(m.completed());
    }
}

TEST_F(MissionModelTest, InferiorCompletionKeepsTheSmallestAsBest) {
    BasicMission m;
    m.m_targetValue = 3;
    m.m_updateType = Mission::EUpdateType::Override;
    m.m_completionType = Mission::ECompletionType::Inferior;
    m.Load({10, false, false});
    m.UpdateValue(6);
    EXPECT_EQ(m.savedValue(), 6);
    EXPECT_FALSE(m.completed());
    // Override makes 8 the current value, but for an Inferior mission the lower 6 stays the best.
    // The next observation, 3, equals the target, and that is enough to complete.
    m.UpdateValue(8);
    EXPECT_EQ(m.savedValue(), 6);
    m.UpdateValue(3);
    EXPECT_TRUE(m.completed());
    EXPECT_EQ(m.savedValue(), 3);
}

TEST_F(MissionModelTest, LevelMissionReadsTheLevelOnItsEvent) {
    // The level is already above the target of 10 before the mission is assigned, which shows that
    // assigning alone does not sample it.
    datas->level(12);
    auto m = Assigned<LevelMission>(10, Mission::EUpdateType::Best, Mission::ECompletionType::Superior,
                                    EventNames::kLevelUp);
    EXPECT_FALSE(m->completed());  // nothing observed before the event
    Raise(EventNames::kLevelUp);
    EXPECT_TRUE(m->completed());
    EXPECT_EQ(m->currentValue(), 12);
}

TEST_F(MissionModelTest, UpgradeMissionReadsItsStationAndUpgrade) {
    auto m = Assigned<UpgradeMission>(2, Mission::EUpdateType::Best, Mission::ECompletionType::Superior,
                                      EventNames::kUpgrade);
    m->m_farmIndex = 1;
    m->m_upgradeType = UpgradeType::TollTier;
    // Both increases miss on exactly one of the two criteria, so a mission that checked just the
    // station or just the upgrade type would count one of them.
    datas->IncreaseUpgradeLevel(0, UpgradeType::TollTier);  // another station
    datas->IncreaseUpgradeLevel(1, UpgradeType::CashRate);  // another upgrade
    Raise(EventNames::kUpgrade);
    EXPECT_EQ(m->currentValue(), 0);
    datas->IncreaseUpgradeLevel(1, UpgradeType::TollTier);
    datas->IncreaseUpgradeLevel(1, UpgradeType::TollTier);
    Raise(EventNames::kUpgrade);
    EXPECT_TRUE(m->completed());
}

TEST_F(MissionModelTest, CityMissionObservesEveryUnlockedStationUpToTheTarget) {
    // A new player owns station 0.
    datas->UnlockFarm(1);
    datas->UnlockFarm(2);
    auto m =
        Assigned<CityMission>(3, Mission::EUpdateType::Best, Mission::ECompletionType::Superior, EventNames::kCity);
    Raise(EventNames::kCity);
    // The value is the highest unlocked station index, not the number of stations: three are
    // unlocked here, yet the value is 2 and a target of 3 is not reached until station 3 opens.
    EXPECT_EQ(m->currentValue(), 2);
    EXPECT_EQ(updates, 3);  // stations 0, 1 and 2 in turn
    EXPECT_FALSE(m->completed());
    datas->UnlockFarm(3);
    Raise(EventNames::kCity);
    EXPECT_TRUE(m->completed());
    EXPECT_EQ(m->currentValue(), 3);
}

TEST_F(MissionModelTest, ScopedAttemptIsDecidedAtTheScopeEnd) {
    auto m = Assigned<BasicMission>(5, Mission::EUpdateType::Add);
    // The helper has already assigned the mission, and a second Assign would be ignored.
    // Discarding first lets the new Assign bind the scope end event as well.
    m->Discard();
    m->m_scopeEndEvent.gameEvent = &Event(EventNames::kCollect);
    m->Assign();

    Raise(EventNames::kVehiclePay, 3);
    Raise(EventNames::kCollect);  // attempt of 3: cleared, best kept
    EXPECT_FALSE(m->completed());
    EXPECT_EQ(m->currentValue(), 0);
    EXPECT_EQ(m->savedValue(), 3);

    Raise(EventNames::kVehiclePay, 2);
    Raise(EventNames::kCollect);  // a worse attempt keeps the best
    EXPECT_EQ(m->savedValue(), 3);

    Raise(EventNames::kVehiclePay, 6);
    EXPECT_FALSE(m->completed());  // over the target, but the scope has not ended
    const int updatesBefore = updates;
    // The attempt of 6 beats both the best of 3 and the target of 5. Unlike the earlier attempts,
    // its current value is not cleared, because the mission is now complete.
    Raise(EventNames::kCollect);
    EXPECT_TRUE(m->completed());
    EXPECT_EQ(m->savedValue(), 6);
    EXPECT_EQ(m->currentValue(), 6);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(updates, updatesBefore + 1);  // the scope end is reported so it gets saved
    // A scope end after completion reports nothing, in contrast to further counting events on a
    // completed mission.
    Raise(EventNames::kCollect);
    EXPECT_EQ(updates, updatesBefore + 1);
}

TEST_F(MissionModelTest, ClaimOnlyACompletedMissionAndOnlyOnce) {
    auto m = Assigned<BasicMission>(1, Mission::EUpdateType::Add);
    m->claimed(true);
    EXPECT_FALSE(m->claimed());
    EXPECT_EQ(claims, 0);
    Raise(EventNames::kVehiclePay);
    m->claimed(true);
    // Repeating the claim is silent, so a reward hooked to onClaimed would run once.
    m->claimed(true);
    EXPECT_TRUE(m->claimed());
    EXPECT_EQ(claims, 1);
    // Taking a claim back is accepted, unlike claiming an unfinished mission.
    m->claimed(false);
    EXPECT_FALSE(m->claimed());
}

TEST_F(MissionModelTest, MisuseIsWarnedAndIgnored) {
    auto m = Assigned<BasicMission>(10, Mission::EUpdateType::Add);
    Raise(EventNames::kVehiclePay, 4);
    m->Assign();
    EXPECT_TRUE(Logged(Level::Warning, "Attempting to assign a Mission which is already asigned"));
    // The loaded state differs from the running one in value and both flags, so any part of it
    // leaking through would show in the checks below.
    m->Load({9, true, true});
    EXPECT_TRUE(Logged(Level::Warning, "Attempting to load a Mission which is already asigned"));
    EXPECT_EQ(m->currentValue(), 4);
    EXPECT_FALSE(m->completed());
    Raise(EventNames::kVehiclePay);
    EXPECT_EQ(m->currentValue(), 5);  // assigning twice did not bind twice
}

TEST_F(MissionModelTest, LoadedCompletedMissionStaysUnassignedAndDiscardUnbinds) {
    BasicMission m;
    m.m_gameEventListener.gameEvent = &Event(EventNames::kVehiclePay);
    m.Load({7, true, true});
    EXPECT_FALSE(m.assigned());
    EXPECT_TRUE(m.completed());
    EXPECT_TRUE(m.claimed());
    // With no assignment to undo, Discard keeps the loaded value and flags. Discarding an assigned
    // mission resets its values instead, as the next test shows.
    m.Discard();
    EXPECT_EQ(Event(EventNames::kVehiclePay).ListenerCount(), 0u);
    EXPECT_EQ(m.savedValue(), 7);
    EXPECT_TRUE(m.claimed());
}

TEST_F(MissionModelTest, DiscardHardResetsAndStopsCounting) {
    auto m = Assigned<BasicMission>(10, Mission::EUpdateType::Add);
    Raise(EventNames::kVehiclePay, 3);
    m->Discard();
    EXPECT_FALSE(m->assigned());
    EXPECT_EQ(m->currentValue(), 0);
    EXPECT_EQ(m->savedValue(), 0);
    Raise(EventNames::kVehiclePay);
    EXPECT_EQ(m->currentValue(), 0);
}

TEST_F(MissionModelTest, DestroyedMissionLeavesItsEvents) {
    {
        // The mission is destroyed while still assigned, so its destructor alone has to leave both
        // the counting event and the scope end event.
        auto m = Assigned<BasicMission>(10, Mission::EUpdateType::Add);
        m->Discard();
        m->m_scopeEndEvent.gameEvent = &Event(EventNames::kCollect);
        m->Assign();
        EXPECT_EQ(Event(EventNames::kVehiclePay).ListenerCount(), 1u);
        EXPECT_EQ(Event(EventNames::kCollect).ListenerCount(), 1u);
    }
    EXPECT_EQ(Event(EventNames::kVehiclePay).ListenerCount(), 0u);
    EXPECT_EQ(Event(EventNames::kCollect).ListenerCount(), 0u);
    Raise(EventNames::kVehiclePay);  // nothing dangling is called
    Raise(EventNames::kCollect);
}

TEST_F(MissionModelTest, MissionOutlivingItsEventIsSafe) {
    // The reverse lifetime of the previous test: here the event goes first, while the mission is
    // still bound to it.
    auto event = std::make_unique<Events::GameEvent>("Temporary");
    BasicMission m;
    m.m_gameEventListener.gameEvent = event.get();
    m.Assign();
    event.reset();
    m.Discard();  // the handle reads as none; nothing to leave
    EXPECT_FALSE(m.assigned());
}

TEST_F(MissionModelTest, LogsProgressionWhenAsked) {
    auto m = Assigned<BasicMission>(2, Mission::EUpdateType::Add);
    // Set after the helper has run Assign, so the "Assigned with value" line expected below was
    // logged before this flag was turned on. The two raises then give one progression line at 1/2
    // and one completion line at 2/2.
    m->m_log = true;
    Raise(EventNames::kVehiclePay, 2);
    EXPECT_TRUE(Logged(Level::Info, "probe : Progression = 1/2"));
    EXPECT_TRUE(Logged(Level::Info, "probe : Completed = 2/2"));
    EXPECT_TRUE(Logged(Level::Info, "probe Mission - Assigned with value = 0"));
}

}  // namespace
}  // namespace missionstest
