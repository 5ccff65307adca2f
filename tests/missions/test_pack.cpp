// Current mission pack: loading from the save, claim counts, pack advance,
// the end of the table, saving every change, nesting through the game
// manager's claim handler, and analytics of completions and claims.
#include <vector>

#include <gtest/gtest.h>

#include "missions_fixture.h"

namespace missionstest {
namespace {

// Packs of three counting missions on their own events: pack p, mission i
// counts "ev<i>" ... the registry only knows the game's names, so each
// mission gets one of them.
const char* const kPackEvents[3] = {EventNames::kVehiclePay, EventNames::kCollect, EventNames::kAliens};

json CountingTable(int packs, float target = 2) {
    json t = {{"missions", json::array()}, {"packs", json::array()}};
    for (int p = 0; p < packs; ++p) {
        std::vector<std::string> names;
        for (int i = 0; i < 3; ++i) {
            const std::string name = "p" + std::to_string(p) + "m" + std::to_string(i);
            t["missions"].push_back(MissionJson(name, "Basic", target, kPackEvents[i]));
            names.push_back(name);
        }
        t["packs"].push_back(PackJson(names, 100 * (p + 1)));
    }
    return t;
}

class PackTest : public MissionsTest {
protected:
    void Watch(CurrentMissionPack& pack) {
        m_subs.push_back(pack.onClaimUpdate().Subscribe([this](int32_t n) { claimUpdates.push_back(n); }));
        m_subs.push_back(pack.onCompleted.Subscribe([this](CurrentMissionPack*) { ++packCompletions; }));
        m_subs.push_back(pack.onAssigned.Subscribe([this](CurrentMissionPack*) { ++assignments; }));
    }
    void Complete(int missionIndex, float target = 2) { Raise(kPackEvents[missionIndex], static_cast<int>(target)); }

    std::vector<int32_t> claimUpdates;
    int packCompletions = 0, assignments = 0;
    std::vector<engine::Subscription> m_subs;
};

TEST_F(PackTest, PlaysAPackThroughToTheNext) {
    CurrentMissionPack& pack = Build(CountingTable(2));
    Watch(pack);
    pack.Load();
    EXPECT_EQ(assignments, 1);
    EXPECT_EQ(claimUpdates, (std::vector<int32_t>{0}));
    EXPECT_EQ(pack.coinGain(), core::BigInteger(100));
    EXPECT_EQ(pack[0], &M("p0m0"));

    Complete(0);
    M("p0m0").claimed(true);
    Complete(1);  // second completed while the first is claimed and the third open
    EXPECT_EQ(claimUpdates.back(), 1);
    M("p0m1").claimed(true);
    EXPECT_EQ(claimUpdates.back(), 0);
    EXPECT_EQ(DesignEventCount("mission_complete"), 2u);
    EXPECT_EQ(DesignEventCount("mission_claimed"), 2u);

    Complete(2);
    EXPECT_EQ(packCompletions, 0);
    M("p0m2").claimed(true);  // the third claim completes the pack: its reward waits
    EXPECT_EQ(packCompletions, 1);
    EXPECT_EQ(claimUpdates.back(), 1);
    EXPECT_TRUE(pack.CheckCompleted(false));

    pack.Claim();
    EXPECT_EQ(pack.packNumber(), 1);
    EXPECT_EQ(claimUpdates.back(), 0);
    EXPECT_EQ(assignments, 2);
    EXPECT_EQ(pack[0], &M("p1m0"));
    EXPECT_EQ(pack.coinGain(), core::BigInteger(200));
    const MissionPackData fresh = SavedOnDisk();
    EXPECT_EQ(fresh.index, 1);
    for (const MissionData& m : fresh.missions) EXPECT_EQ(m, MissionData{});
    // The old pack's missions stopped counting; the new ones count.
    Raise(EventNames::kVehiclePay);
    EXPECT_EQ(M("p0m0").currentValue(), 0);
    EXPECT_EQ(M("p1m0").currentValue(), 1);
    EXPECT_TRUE(Logged(engine::log::Level::Info, "CurrentMissionPack - Began MissionPack1"));
}

TEST_F(PackTest, ClaimBeforeThePackIsDoneChangesNothing) {
    CurrentMissionPack& pack = Build(CountingTable(2));
    pack.Load();
    Complete(0);
    M("p0m0").claimed(true);
    pack.Claim();
    EXPECT_EQ(pack.packNumber(), 0);
    EXPECT_TRUE(M("p0m0").claimed());
}

TEST_F(PackTest, LoadsTheSavedPackWithItsStates) {
    CurrentMissionPack& pack = Build(CountingTable(5, 10));
    MissionPackData saved;
    saved.index = 2;
    saved.missions = {MissionData{4, false, false}, MissionData{10, true, false}, MissionData{10, true, true}};
    datas->currentMissionPack(saved);
    Watch(pack);
    pack.Load();

    EXPECT_EQ(pack.packNumber(), 2);
    EXPECT_EQ(M("p2m0").currentValue(), 4);
    EXPECT_TRUE(M("p2m0").assigned());
    EXPECT_TRUE(M("p2m1").completed());
    EXPECT_FALSE(M("p2m1").assigned());
    EXPECT_TRUE(M("p2m2").claimed());
    EXPECT_EQ(claimUpdates, (std::vector<int32_t>{1}));  // mission 1 waits to be claimed
    // Completed missions no longer listen; the open one goes on from its best.
    EXPECT_EQ(Event(kPackEvents[1]).ListenerCount(), 0u);
    EXPECT_EQ(Event(kPackEvents[2]).ListenerCount(), 0u);
    Raise(kPackEvents[0]);
    EXPECT_EQ(M("p2m0").currentValue(), 5);
    // Other packs' missions start from nothing.
    EXPECT_EQ(M("p0m0").currentValue(), 0);
    // A completed loaded mission can still be claimed and finishes the pack.
    M("p2m1").claimed(true);
    EXPECT_EQ(claimUpdates.back(), 0);
}

// Every observation asks for the application's debounced save (one write a
// second at most, however busy the station); completions and claims are
// written at once.
TEST_F(PackTest, ObservationsAreSavedDebouncedCompletionsAndClaimsAtOnce) {
    CurrentMissionPack& pack = Build(CountingTable(2, 3));
    pack.Load();
    const int requests = standalone->saveRequests;
    Raise(kPackEvents[0]);
    EXPECT_EQ(standalone->saveRequests, requests + 1);
    EXPECT_EQ(SavedOnDisk().missions[0], (MissionData{0, false, false}));  // not written yet
    EXPECT_EQ(SavedAfterTheDebounce().missions[0], (MissionData{1, false, false}));
    Raise(kPackEvents[0], 2);
    EXPECT_TRUE(SavedOnDisk().missions[0].completed);  // the completion did not wait
    EXPECT_EQ(SavedAfterTheDebounce().missions[0], (MissionData{3, true, false}));
    M("p0m0").claimed(true);
    EXPECT_EQ(SavedOnDisk().missions[0], (MissionData{3, true, true}));
    EXPECT_FALSE(datas->dirty);
}

TEST_F(PackTest, ObservationsThatChangeNothingSavedWriteNothing) {
    json table = CountingTable(1, 2);
    table["missions"][1]["scopeEndEvent"] = EventNames::kStrip;
    Build(table).Load();
    Raise(kPackEvents[0], 2);  // completed: its value is frozen from now on
    datas->SaveDatas();
    const std::string save = m_dir + "/product.sav";
    ASSERT_TRUE(std::filesystem::remove(save));
    const int requests = standalone->saveRequests;
    Raise(kPackEvents[0], 3);
    Raise(kPackEvents[1]);  // a scoped attempt in progress is not saved until its end
    EXPECT_EQ(standalone->saveRequests, requests);
    EXPECT_FALSE(std::filesystem::exists(save));
    Raise(EventNames::kStrip);
    EXPECT_EQ(standalone->saveRequests, requests + 1);
    EXPECT_EQ(SavedAfterTheDebounce().missions[1], (MissionData{1, false, false}));
}

TEST_F(PackTest, ProgressSurvivesARestart) {
    {
        CurrentMissionPack& pack = Build(CountingTable(3, 3));
        pack.Load();
        Raise(kPackEvents[0], 3);
        M("p0m0").claimed(true);
        Raise(kPackEvents[1], 2);
        datas->SaveDatas();  // what quitting does
        pack.Discard();
    }
    // A new run: the player data and the missions come back from the files.
    content.reset();
    datas = std::make_unique<GameDatas>(TestServices());
    SavedDatas::s_dataLoaded = false;
    datas->LoadDatas();
    standalone = std::make_unique<scenes::StandaloneServices>(*datas, config);
    CurrentMissionPack& pack = Build(CountingTable(3, 3));
    pack.Load();
    EXPECT_TRUE(M("p0m0").claimed());
    EXPECT_EQ(M("p0m1").currentValue(), 2);
    Raise(kPackEvents[1]);
    EXPECT_TRUE(M("p0m1").completed());
}

TEST_F(PackTest, ScopedMissionSavesItsBestAttempt) {
    json table = CountingTable(1, 5);
    table["missions"][0]["scopeEndEvent"] = EventNames::kStrip;
    CurrentMissionPack& pack = Build(table);
    pack.Load();
    Raise(kPackEvents[0], 3);
    Raise(EventNames::kStrip);
    EXPECT_EQ(SavedAfterTheDebounce().missions[0], (MissionData{3, false, false}));
    Raise(kPackEvents[0], 5);
    Raise(EventNames::kStrip);
    EXPECT_EQ(SavedAfterTheDebounce().missions[0], (MissionData{5, true, false}));
}

TEST_F(PackTest, AfterTheLastPackThereAreNoMissions) {
    CurrentMissionPack& pack = Build(CountingTable(1, 1));
    Watch(pack);
    pack.Load();
    for (int i = 0; i < 3; ++i) {
        Complete(i, 1);
        pack[i]->claimed(true);
    }
    pack.Claim();
    EXPECT_EQ(pack.packNumber(), 1);
    EXPECT_EQ(pack.coinGain(), core::BigInteger(0));
    EXPECT_EQ(claimUpdates.back(), 0);
    for (const char* e : kPackEvents) EXPECT_EQ(Event(e).ListenerCount(), 0u);
    EXPECT_EQ(SavedOnDisk().index, 1);

    pack.Discard();
    const size_t updatesBefore = claimUpdates.size();
    pack.Load();
    EXPECT_EQ(claimUpdates.size(), updatesBefore);
    EXPECT_EQ(assignments, 1);
    for (const char* e : kPackEvents) EXPECT_EQ(Event(e).ListenerCount(), 0u);
}

// The game manager answers every claim update by raising the level-up,
// upgrade and city events, so a new pack's missions take the state at once.
TEST_F(PackTest, NewPackTakesTheCurrentStateThroughTheClaimHandler) {
    json table = CountingTable(1, 1);
    table["missions"].push_back(MissionJson("level_5", "Level", 5, EventNames::kLevelUp, "Best"));
    table["missions"].push_back(MissionJson("city_1", "City", 1, EventNames::kCity, "Best"));
    json upgrade = MissionJson("toll_2", "Upgrade", 2, EventNames::kUpgrade, "Best");
    upgrade["upgradeType"] = "TollTier";
    upgrade["farmIndex"] = 0;
    table["missions"].push_back(upgrade);
    table["packs"].push_back(PackJson({"level_5", "city_1", "toll_2"}));
    CurrentMissionPack& pack = Build(table);
    auto handler = pack.onClaimUpdate().Subscribe([this](int32_t) {
        Raise(EventNames::kLevelUp);
        Raise(EventNames::kUpgrade);
        Raise(EventNames::kCity);
    });
    pack.Load();
    datas->level(7);
    datas->IncreaseUpgradeLevel(0, UpgradeType::TollTier);
    for (int i = 0; i < 3; ++i) {
        Complete(i, 1);
        pack[i]->claimed(true);
    }
    pack.Claim();
    EXPECT_TRUE(M("level_5").completed());  // completed inside the nested handler
    EXPECT_EQ(M("toll_2").currentValue(), 1);
    EXPECT_FALSE(M("city_1").completed());
    EXPECT_TRUE(SavedOnDisk().missions[0].completed);
    EXPECT_EQ(SavedAfterTheDebounce().missions[0], (MissionData{7, true, false}));
    datas->UnlockFarm(1);
    Raise(EventNames::kCity);
    EXPECT_TRUE(M("city_1").completed());
}

// The claim count's listener that raises the game events (the game
// manager's) completes a mission of the new pack inside the count's raise.
// Whichever listener subscribed first, every listener sees the counts in the
// order they happened and ends on the fresh one.
class PackNestingTest : public PackTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PackNestingTest, ANestedRecountIsNotOvertakenByTheStaleOne) {
    const bool nestingFirst = GetParam();
    json table = CountingTable(1, 1);
    table["missions"].push_back(MissionJson("level_5", "Level", 5, EventNames::kLevelUp, "Best"));
    table["missions"].push_back(MissionJson("pay_9", "Basic", 9, EventNames::kVehiclePay));
    table["missions"].push_back(MissionJson("collect_9", "Basic", 9, EventNames::kCollect));
    table["packs"].push_back(PackJson({"level_5", "pay_9", "collect_9"}));
    CurrentMissionPack& pack = Build(table);
    std::vector<int32_t> seen;
    std::vector<engine::Subscription> subs;
    auto nesting = [&] {
        subs.push_back(pack.onClaimUpdate().Subscribe([this](int32_t) { Raise(EventNames::kLevelUp); }));
    };
    auto counting = [&] { subs.push_back(pack.onClaimUpdate().Subscribe([&](int32_t n) { seen.push_back(n); })); };
    if (nestingFirst) {
        nesting();
        counting();
    } else {
        counting();
        nesting();
    }
    pack.Load();
    datas->level(6);
    for (int i = 0; i < 3; ++i) {
        Complete(i, 1);
        pack[i]->claimed(true);
    }
    seen.clear();
    pack.Claim();
    EXPECT_TRUE(M("level_5").completed());
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 1}));
}

INSTANTIATE_TEST_SUITE_P(BothOrders, PackNestingTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& i) {
    return i.param ? "NestingFirst" : "CountingFirst";
});

TEST_F(PackTest, ReportsCompletionsAndClaimsToAnalytics) {
    Build(CountingTable(1, 1)).Load();
    Complete(0, 1);
    M("p0m0").claimed(true);
    const auto& sent = standalone->designEvents;
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& e : sent) {
        EXPECT_EQ((std::vector<bool>{e.engineAnalytics, e.social, e.attribution, e.analyticsService}),
                  (std::vector<bool>{false, true, false, true}));
        EXPECT_EQ(e.params, (Game::IAnalytics::Params{{"name", "p0m0"}}));
    }
    EXPECT_TRUE(Logged(engine::log::Level::Info, "Mission(p0m0) - Completed."));
    EXPECT_TRUE(Logged(engine::log::Level::Info, "Mission(p0m0) - Claimed."));
}

TEST_F(PackTest, DamagedPackNumberStartsFromTheFirstPack) {
    CurrentMissionPack& pack = Build(CountingTable(2));
    MissionPackData saved;
    saved.index = -3;
    datas->currentMissionPack(saved);
    pack.Load();
    EXPECT_EQ(pack.packNumber(), 0);
    EXPECT_TRUE(M("p0m0").assigned());
}

TEST_F(PackTest, LoadingTwiceKeepsTheSavedProgress) {
    CurrentMissionPack& pack = Build(CountingTable(1, 5));
    pack.Load();
    Raise(kPackEvents[0], 2);
    pack.Load();
    EXPECT_EQ(M("p0m0").currentValue(), 2);
    Raise(kPackEvents[0]);
    EXPECT_EQ(M("p0m0").currentValue(), 3);  // bound once
    EXPECT_EQ(SavedAfterTheDebounce().missions[0].value, 3);
}

TEST_F(PackTest, DestroyedPackLeavesItsMissions) {
    Build(CountingTable(1));
    {
        CurrentMissionPack other;
        other.Bind(standalone->services());
        other.m_missionsTable = &content->table();
        other.Load();
        EXPECT_EQ(M("p0m0").onUpdated.Count(), 1u);
    }
    EXPECT_EQ(M("p0m0").onUpdated.Count(), 0u);
    Raise(kPackEvents[0]);  // no handler of the destroyed pack runs
    EXPECT_EQ(M("p0m0").currentValue(), 1);
}

TEST_F(PackTest, IndexingAndPackReward) {
    CurrentMissionPack& pack = Build(CountingTable(1));
    MissionPack& first = *content->table()[0];
    EXPECT_EQ(MissionPack::missionCount(), 3);
    EXPECT_EQ(first.IndexOf(&M("p0m2")), 2);
    EXPECT_EQ(first.IndexOf(nullptr), -1);
    EXPECT_EQ(first[3], nullptr);
    EXPECT_EQ(first[-1], nullptr);
    EXPECT_EQ(content->table()[1], nullptr);
    first.coinGain(core::BigInteger::Pow(core::BigInteger(10), 12));
    EXPECT_EQ(first.m_coinGain, 2147483647);
    (void)pack;
}

}  // namespace
}  // namespace missionstest
