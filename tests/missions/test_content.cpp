// The missions table from the content: the shipped table, refused tables and
// their errors, the game-event registry and the game's shared table.
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/RunState.h"
#include "engine/core/Paths.h"
#include "missions/BasicMission.h"
#include "missions/CityMission.h"
#include "missions/LevelMission.h"
#include "missions/UpgradeMission.h"
#include "missions_fixture.h"

namespace missionstest {
namespace {

// Checks how a missions table gets from JSON to playable packs, using both the shipped file and
// small tables built in memory. FromFile and FromJson parse and validate, and throw
// MissionsContentError on bad input; Bind then connects the services, and Load assigns the current
// pack so that raised game events move its missions. The event registry ties the two sides
// together, since missions count the very event objects it hands out. LoadShared differs from the
// other loaders: it reads from the content folder, logs errors instead of throwing, and keeps one
// table for the run.
std::string ShippedTable() { return std::string(TOLLWAY_CONTENT_DIR) + "/missions/missions.json"; }

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class ContentTest : public MissionsTest {};

TEST_F(ContentTest, ShippedTableLoadsAndEveryPackIsPlayable) {
    content = MissionsContent::FromFile(ShippedTable(), events);
    content->Bind(standalone->services());
    const MissionsTable& table = content->table();
    ASSERT_GE(table.Count(), 5);
    // Starts at zero, so a negative first reward would fail too. Equal rewards in neighbouring
    // packs are accepted; only a drop is refused.
    int32_t previousReward = 0;
    // Holds pointers, so a mission used by several packs counts once. The size can match the full
    // mission list only if none is left out: with 15 missions and 14 in packs, the final check
    // fails.
    std::set<const Mission*> used;
    for (int32_t p = 0; p < table.Count(); ++p) {
        SCOPED_TRACE("pack " + std::to_string(p));
        const MissionPack& pack = *table[p];
        EXPECT_GE(pack.m_coinGain, previousReward);  // later packs pay more
        previousReward = pack.m_coinGain;
        for (int32_t i = 0; i < MissionPack::kMissionCount; ++i) {
            const Mission* m = pack[i];
            ASSERT_NE(m, nullptr);
            EXPECT_FALSE(m->description().empty()) << m->missionName();
            EXPECT_GT(m->m_coinGain, 0) << m->missionName();
            used.insert(m);
        }
    }
    EXPECT_EQ(used.size(), content->missions().size()) << "every mission belongs to a pack";
}

// The table teaches the whole game: every kind of mission, the update rules
// that can complete with what the game observes, and an attempt bounded by a
// scope. The first pack is played with what the game offers from the first
// minute: payments, upgrades, levels, collects.
TEST_F(ContentTest, ShippedTableUsesEveryKindAndRule) {
    // Bind is not called because this test only inspects the parsed missions and lets no event
    // count.
    content = MissionsContent::FromFile(ShippedTable(), events);
    std::set<std::string> kinds;
    std::set<Mission::EUpdateType> rules;
    bool scoped = false;
    // Collects over the whole table, including missions of late packs, and checks the sets
    // afterwards. One mission with a scope is enough.
    for (const auto& m : content->missions()) {
        if (dynamic_cast<BasicMission*>(m.get())) kinds.insert("Basic");
        if (dynamic_cast<LevelMission*>(m.get())) kinds.insert("Level");
        if (dynamic_cast<UpgradeMission*>(m.get())) kinds.insert("Upgrade");
        if (dynamic_cast<CityMission*>(m.get())) kinds.insert("City");
        rules.insert(m->m_updateType);
        scoped = scoped || m->hasScope();
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"Basic", "Level", "Upgrade", "City"}));
    // Smallest is left out on purpose of the required rules, so a table may use it or not.
    for (auto rule : {Mission::EUpdateType::Add, Mission::EUpdateType::Override, Mission::EUpdateType::Best})
        EXPECT_TRUE(rules.count(rule)) << static_cast<int>(rule);
    EXPECT_TRUE(scoped);
    // The events a new player can cause straight away. Adding a mission on another event to an
    // early pack fails the check below.
    const std::set<std::string> firstMinute = {EventNames::kVehiclePay, EventNames::kUpgrade, EventNames::kLevelUp,
                                               EventNames::kCollect};
    // The limit covers packs 0 and 1, so the second pack is held to the same events as the first.
    for (int32_t p = 0; p < 2; ++p) {
        for (int32_t i = 0; i < MissionPack::kMissionCount; ++i) {
            const Mission* m = (*content->table()[p])[i];
            // Stays null for a mission that is none of the three kinds tried below. A city mission
            // that matches none of them therefore fails the assert, which keeps that kind out of
            // the first two packs.
            const Events::GameEvent* e = nullptr;
            if (auto* b = dynamic_cast<const BasicMission*>(m)) e = b->m_gameEventListener.gameEvent.get();
            if (auto* l = dynamic_cast<const LevelMission*>(m)) e = l->m_gameEventListener.gameEvent.get();
            if (auto* u = dynamic_cast<const UpgradeMission*>(m)) e = u->m_gameEventListener.gameEvent.get();
            ASSERT_NE(e, nullptr) << m->missionName();
            EXPECT_TRUE(firstMinute.count(e->name)) << m->missionName() << " counts " << e->name;
        }
    }
}

TEST_F(ContentTest, ShippedFirstPackCountsFromTheGame) {
    content = MissionsContent::FromFile(ShippedTable(), events);
    content->Bind(standalone->services());
    CurrentMissionPack& pack = content->currentPack();
    // Load assigns the missions. It has to come after Bind and before the events are raised,
    // because the test expects those events to be counted.
    pack.Load();
    for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(pack[i]->assigned());
    // Raises three kinds of event, so the check does not depend on which mission the shipped pack
    // puts first; one mission above zero is enough.
    Raise(EventNames::kVehiclePay, 30);
    Raise(EventNames::kLevelUp);
    Raise(EventNames::kUpgrade);
    // At least one mission of the first pack moves with the toll's payments.
    bool moved = false;
    for (int32_t i = 0; i < 3; ++i) moved = moved || pack[i]->currentValue() > 0;
    EXPECT_TRUE(moved);
}

// One way to spoil a valid table. The damage function edits a fresh copy in place, and the error
// text is matched as a part of the message, so it may stop before a long list of allowed values.
struct BadTable {
    const char* name;
    std::function<void(json&)> damage;
    const char* error;  // part of the message, after "test.json: "
};

// The smallest valid table with three kinds of mission. The order matters: the damage functions
// address "pay" as missions[0], "lvl" as missions[1] and "toll" as missions[2], so moving an entry
// changes what the bad cases break.
json GoodTable() {
    json upgrade = MissionJson("toll", "Upgrade", 2, EventNames::kUpgrade, "Best");
    // Fields that belong to the upgrade kind only. The same farmIndex on the basic mission is
    // refused as an unknown field.
    upgrade["upgradeType"] = "TollTier";
    upgrade["farmIndex"] = 0;
    return {{"missions",
             {MissionJson("pay", "Basic", 5, EventNames::kVehiclePay),
              MissionJson("lvl", "Level", 3, EventNames::kLevelUp), upgrade}},
            {"packs", {PackJson({"pay", "lvl", "toll"})}}};
}

TEST_F(ContentTest, BadTablesAreRefusedNamingTheField) {
    // Each row breaks a single thing and expects the path of the field at fault, with array
    // positions counted from zero. A reward of 3000000000 is tested because it exceeds the signed
    // 32-bit maximum of 2147483647.
    const BadTable cases[] = {
        {"not an object", [](json& t) { t = json::array(); }, "(top level): expected an object"},
        {"no missions", [](json& t) { t.erase("missions"); }, "missions: missing"},
        {"unknown top field", [](json& t) { t["extra"] = 1; }, "extra: unknown field"},
        {"missions not a list", [](json& t) { t["missions"] = 3; }, "missions: expected an array"},
        {"unknown kind", [](json& t) { t["missions"][0]["type"] = "Daily"; },
         "missions[0].type: \"Daily\" is not one of Basic, Level, Upgrade, City"},
        {"misspelt field", [](json& t) { t["missions"][1]["target"] = 3; }, "missions[1].target: unknown field"},
        {"no name", [](json& t) { t["missions"][0].erase("name"); }, "missions[0].name: missing"},
        {"empty name", [](json& t) { t["missions"][0]["name"] = ""; }, "missions[0].name: must not be empty"},
        {"duplicate name", [](json& t) { t["missions"][1]["name"] = "pay"; },
         "missions[1].name: \"pay\" is already the name of another mission"},
        {"target as text", [](json& t) { t["missions"][0]["targetValue"] = "5"; },
         "missions[0].targetValue: expected a number, found string"},
        {"target too large", [](json& t) { t["missions"][0]["targetValue"] = 1e300; },
         "missions[0].targetValue: out of range"},
        {"unknown rule", [](json& t) { t["missions"][0]["updateType"] = "Max"; },
         "missions[0].updateType: \"Max\" is not one of Add, Override, Best, Smallest"},
        {"unknown completion", [](json& t) { t["missions"][0]["completionType"] = "Equal"; },
         "missions[0].completionType: \"Equal\" is not one of Superior, Inferior, Other"},
        {"negative reward", [](json& t) { t["missions"][0]["coinGain"] = -5; },
         "missions[0].coinGain: must be between 0"},
        {"reward past 32 bits", [](json& t) { t["packs"][0]["coinGain"] = 3000000000LL; },
         "packs[0].coinGain: must be between 0"},
        {"fractional reward", [](json& t) { t["missions"][0]["coinGain"] = 2.5; },
         "missions[0].coinGain: expected a whole number of coins"},
        {"no counted event", [](json& t) { t["missions"][0].erase("gameEvent"); }, "missions[0].gameEvent: missing"},
        {"unknown event", [](json& t) { t["missions"][0]["gameEvent"] = "PayEvent"; },
         "missions[0].gameEvent: unknown game event \"PayEvent\""},
        {"unknown scope event", [](json& t) { t["missions"][0]["scopeEndEvent"] = "Nope"; },
         "missions[0].scopeEndEvent: unknown game event \"Nope\""},
        {"upgrade without its type", [](json& t) { t["missions"][2].erase("upgradeType"); },
         "missions[2].upgradeType: missing"},
        {"unknown upgrade", [](json& t) { t["missions"][2]["upgradeType"] = "Speed"; },
         "missions[2].upgradeType: \"Speed\" is not one of UnlockedVehicle"},
        {"negative station", [](json& t) { t["missions"][2]["farmIndex"] = -1; },
         "missions[2].farmIndex: expected a station index"},
        {"station on a basic mission", [](json& t) { t["missions"][0]["farmIndex"] = 1; },
         "missions[0].farmIndex: unknown field"},
        {"two missions in a pack", [](json& t) { t["packs"][0]["missions"].erase(2); },
         "packs[0].missions: expected an array of exactly 3 mission names"},
        {"four missions in a pack", [](json& t) { t["packs"][0]["missions"].push_back("pay"); },
         "packs[0].missions: expected an array of exactly 3 mission names"},
        {"unknown mission in a pack", [](json& t) { t["packs"][0]["missions"][1] = "lvl2"; },
         "packs[0].missions[1]: unknown mission \"lvl2\""},
        {"mission twice in a pack", [](json& t) { t["packs"][0]["missions"][2] = "pay"; },
         "packs[0].missions[2]: \"pay\" is already in this pack"},
        {"pack without reward", [](json& t) { t["packs"][0].erase("coinGain"); }, "packs[0].coinGain: missing"},
    };
    for (const BadTable& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, so the damage of one case cannot leak into the next.
        json table = GoodTable();
        c.damage(table);
        try {
            MissionsContent::FromJson(table, "test.json", events);
            // Reached only when the damaged table loads without an exception, which is itself the
            // failure.
            ADD_FAILURE() << "accepted";
        } catch (const MissionsContentError& e) {
            // The file label and the field path are joined before the search, so the path must
            // follow "test.json: " directly. For the row without a name that means "test.json:
            // missions[0].name: missing".
            EXPECT_NE(std::string(e.what()).find(std::string("test.json: ") + c.error), std::string::npos) << e.what();
        }
    }
    // The counterpart to the rows above: the undamaged table loads, so each refusal comes from its
    // damage and not from a fault they all share.
    EXPECT_NO_THROW(MissionsContent::FromJson(GoodTable(), "test.json", events));
}

TEST_F(ContentTest, OptionalFieldsTakeTheirDefaults) {
    json table = GoodTable();
    // Replaces the whole entry, leaving only the name, type and event. The JSON library reads this
    // list of pairs with string keys as an object, not as an array.
    table["missions"][0] = {{"name", "pay"}, {"type", "Basic"}, {"gameEvent", EventNames::kVehiclePay}};
    content = MissionsContent::FromJson(table, "test.json", events);
    const Mission& m = M("pay");
    // A mission without a target completes on a count of one; with the other defaults it adds up,
    // completes upward and pays no coins.
    EXPECT_EQ(m.targetValue(), 1.0f);
    EXPECT_EQ(m.m_updateType, Mission::EUpdateType::Add);
    EXPECT_EQ(m.m_completionType, Mission::ECompletionType::Superior);
    EXPECT_EQ(m.m_coinGain, 0);
    EXPECT_FALSE(m.hasScope());
    EXPECT_FALSE(m.m_log);
}

TEST_F(ContentTest, FileErrorsNameTheFile) {
    const std::string missing = m_dir + "/none.json";
    // Two checks in one: the inner handler compares the message, and the outer macro checks that
    // the exception of the right type really left the block.
    EXPECT_THROW(
        {
            try {
                MissionsContent::FromFile(missing, events);
            } catch (const MissionsContentError& e) {
                EXPECT_EQ(std::string(e.what()), missing + ": cannot be opened");
                // Throws the same exception again; without it the macro would see no exception and
                // fail.
                throw;
            }
        },
        MissionsContentError);
    const std::string broken = m_dir + "/broken.json";
    // The temporary stream closes at the end of this statement, so the cut-off text is on disk
    // before the loader opens the file.
    std::ofstream(broken) << "{\"missions\": [";
    try {
        MissionsContent::FromFile(broken, events);
        ADD_FAILURE() << "accepted";
    } catch (const MissionsContentError& e) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The parser's own details may follow in any wording.
        EXPECT_EQ(std::string(e.what()).rfind(broken + ": not valid JSON", 0), 0u) << e.what();
    }
}

TEST_F(ContentTest, RegisteredEventsAreTheOnesMissionsCount) {
    Events::GameEvent levelUp(EventNames::kLevelUp);
    // Registered before the table is built, so that the level mission listens to this object and
    // not to one the registry would create for the name.
    ASSERT_TRUE(events.Register(&levelUp));
    content = MissionsContent::FromJson(GoodTable(), "test.json", events);
    content->Bind(standalone->services());
    content->currentPack().Load();
    // The level is set before the event is raised: 4 is past the mission's target of 3, so a
    // single event completes it.
    datas->level(4);
    levelUp.Invoke();  // the raiser's own asset
    EXPECT_TRUE(M("lvl").completed());
    // Events no one handed in are created here, for the raiser to take.
    Events::GameEvent* pay = events.Find(EventNames::kVehiclePay);
    ASSERT_NE(pay, nullptr);
    // Invoking the object found in the registry moves the mission by one, which shows that the
    // table and later callers share it.
    pay->Invoke();
    EXPECT_EQ(M("pay").currentValue(), 1);

    Events::GameEvent other(EventNames::kLevelUp);
    // A different object under a taken name is refused, since missions may already listen to the
    // first. Registering the same object again succeeds, as checked below.
    EXPECT_FALSE(events.Register(&other));  // one asset per name
    Events::GameEvent unknown("SomethingElse");
    EXPECT_FALSE(events.Register(&unknown));
    EXPECT_TRUE(events.Register(&levelUp));  // the same asset again is fine
    // A refused name leaves nothing behind, and asking for it does not create an event.
    EXPECT_EQ(events.Get("SomethingElse"), nullptr);
    // levelUp is a local that dies when this body ends, while content lives on until TearDown. The
    // pack is discarded first, while the event it listens to still exists.
    content->currentPack().Discard();
}

TEST_F(ContentTest, SharedTableComesFromTheContentFolder) {
    // The content path is a process-wide setting, kept here so that it can be put back at the end.
    const std::string before = engine::Paths::contentPath();
    core::RunState run;  // a table of its own, gone with the test

    // A bad table keeps the game running without missions.
    std::filesystem::create_directories(m_dir + "/content/missions");
    // The pack lacks its reward and also has too few missions. The log line expected below fixes
    // which of the two is reported: the missing coinGain.
    std::ofstream(m_dir + "/content/missions/missions.json") << R"({"missions": [], "packs": [{"missions": []}]})";
    engine::Paths::SetContentPath(m_dir + "/content");
    // Unlike FromFile, the shared loader turns the error into a false result and a log entry, and
    // leaves no current pack for callers to find.
    EXPECT_FALSE(MissionsContent::LoadShared(events));
    EXPECT_TRUE(Logged(engine::log::Level::Error, "packs[0].coinGain: missing"));
    EXPECT_EQ(MissionsContent::sharedCurrentPack(), nullptr);

    engine::Paths::SetContentPath(TOLLWAY_CONTENT_DIR);
    // A failed attempt does not block a later one: once the path points at a good table, the same
    // run loads it.
    ASSERT_TRUE(MissionsContent::LoadShared(events));
    CurrentMissionPack* pack = MissionsContent::sharedCurrentPack();
    ASSERT_NE(pack, nullptr);
    // The pack must refer to the table owned by the shared content and not to a copy, so both stay
    // in step.
    EXPECT_EQ(pack->m_missionsTable.get(), &MissionsContent::shared()->table());
    // Loaded once for the run: the pack the game manager holds stays valid.
    EXPECT_TRUE(MissionsContent::LoadShared(events));
    // The same address as before, so the second call did not build a new table under those who
    // already hold the pack.
    EXPECT_EQ(MissionsContent::sharedCurrentPack(), pack);

    engine::Paths::SetContentPath(before);
}

}  // namespace
}  // namespace missionstest
