// Writing and reading a mid-game player save: five stations, a full mission
// pack and coins near 10^40, built with the nrbf object-graph API.
#include <benchmark/benchmark.h>

#include "nrbf/Nrbf.h"

namespace {

using nrbf::MemberType;
using nrbf::ObjectPtr;
using nrbf::PrimitiveType;
using nrbf::TypeRef;
using nrbf::Value;

// Used both in the type references and in the objects of those classes, so a member's declared
// type and the object it holds name the same library.
const std::string kLib(nrbf::kDefaultGameLibrary);

MemberType P(PrimitiveType p) { return MemberType::OfPrimitive(p); }

// Takes decimal text because the amounts outgrow the built-in integers: the coins below have 40
// digits.
ObjectPtr Money(const char* decimal) { return nrbf::MakeBigInteger(nrbf::BigIntegerValue::FromDecimal(decimal)); }

// Capacity and count are separate, as in a list that has grown: five upgrades with capacity 8
// leave three spare slots. The count comes from values, not items, because items is moved from in
// the same call.
ObjectPtr IntList(std::vector<int32_t> values, int32_t capacity) {
    std::vector<Value> items(values.begin(), values.end());
    return nrbf::MakeList(TypeRef::Of(PrimitiveType::Int32), std::move(items), capacity,
                          static_cast<int32_t>(values.size()));
}

// Builds from the leaves up: missions go into the pack, number lists into the farms, and both into
// the root record last. Each call makes a fresh graph with fixed contents, so the benchmarks work
// on equal data.
ObjectPtr BuildMidGame() {
    const TypeRef intType = TypeRef::Of(PrimitiveType::Int32);
    const TypeRef money = TypeRef::Class(std::string(nrbf::kBigIntegerClass), std::string(nrbf::kNumericsLibrary));
    const TypeRef farmType = TypeRef::Class("Game.GameDatas+Farm", kLib);
    const TypeRef missionType = TypeRef::Class("Game.GameDatas+MissionData", kLib);
    const TypeRef packType = TypeRef::Class("Game.GameDatas+MissionPackData", kLib);

    std::vector<Value> missions;
    // Mission values are 0, 2.5 and 5; the first is completed and none is claimed.
    for (int i = 0; i < 3; ++i) {
        auto m = nrbf::MakeClass("Game.GameDatas+MissionData", kLib);
        m->Add("value", P(PrimitiveType::Single), 2.5f * static_cast<float>(i));
        m->Add("completed", P(PrimitiveType::Boolean), i == 0);
        m->Add("claimed", P(PrimitiveType::Boolean), false);
        missions.emplace_back(ObjectPtr(m));
    }
    auto pack = nrbf::MakeClass("Game.GameDatas+MissionPackData", kLib);
    pack->Add("index", P(PrimitiveType::Int32), int32_t{7});
    // Missions are held in a typed array, while the farms below go in a list with its own capacity
    // and count, so the graph has both kinds of container.
    pack->Add("missions", missionType.ArrayMember(), ObjectPtr(nrbf::MakeTypedArray(missionType, std::move(missions))));

    std::vector<Value> farms;
    // Every farm gets its own lists, so no object is shared between farms. They differ only in
    // nextFarmShown, which is false for the last one.
    for (int i = 0; i < 5; ++i) {
        auto f = nrbf::MakeClass("Game.GameDatas+Farm", kLib);
        f->Add("unlockedLanes", TypeRef::SystemClass(nrbf::ListClassName(intType)).AsMember(),
               IntList({3, 3, 2, 1}, 4));
        f->Add("upgrades", TypeRef::SystemClass(nrbf::ListClassName(intType)).AsMember(),
               IntList({40, 22, 9, 4, 31}, 8));
        f->Add("nextFarmShown", P(PrimitiveType::Boolean), i < 4);
        farms.emplace_back(ObjectPtr(f));
    }

    const MemberType intListType = TypeRef::SystemClass(nrbf::ListClassName(intType)).AsMember();
    auto s = nrbf::MakeClass("Game.GameDatas+SavedDatas", kLib);
    // One value serves all seven members: a UInt32 takes four bytes in this format whatever it
    // holds, so the number doesn't alter the file size.
    for (const char* name : {"lastApplicationLaunchTime", "consecutiveDaysLaunches", "lastApplicationQuitTime",
                             "firstApplicationLaunchTime", "sessionCount", "lifetimeCollect", "lifetimeRewardedShown"})
        s->Add(name, P(PrimitiveType::UInt32), uint32_t{1733994061});
    s->Add("GDPRConsent", P(PrimitiveType::Boolean), true);
    s->Add("rateboxShown", P(PrimitiveType::Int32), int32_t{1});
    s->Add("coins", money.AsMember(), Money("9876543210987654321098765432109876543210"));
    s->Add("pendingCoins", money.AsMember(), Money("123456789012345678901234567890123456789"));
    // Zero is still a full big-integer object, not a null.
    s->Add("wool", money.AsMember(), Money("0"));
    s->Add("xp", money.AsMember(), Money("5555555555555555555555555555555555555"));
    s->Add("nextJacpot", money.AsMember(), Money("77777777777777777777777777777777777"));
    s->Add("currentMissionPack", packType.AsMember(), ObjectPtr(pack));
    s->Add("jackpotProgress", P(PrimitiveType::Single), 0.4375f);
    for (const char* name : {"level", "stage", "world", "upgradeNumberSinceRV"})
        s->Add(name, P(PrimitiveType::Int32), int32_t{41});
    s->Add("distance", P(PrimitiveType::Single), 0.0f);
    s->Add("moneyMultiplierExtended", P(PrimitiveType::Boolean), true);
    s->Add("isFirstJackpot", P(PrimitiveType::Boolean), false);
    s->Add("selectedFarm", P(PrimitiveType::Int32), int32_t{4});
    s->Add("unlockedFarms", intListType, IntList({0, 1, 2, 3, 4}, 8));
    // Empty with no capacity, whereas upgrades below is empty with capacity 8, so both forms of an
    // empty list are in the save.
    s->Add("unlockedLanes", intListType, IntList({}, 0));
    s->Add("haveCompleteTutorial", P(PrimitiveType::Boolean), true);
    s->Add("haveCompleteMapScroll", P(PrimitiveType::Boolean), true);
    s->Add("upgrades", intListType, IntList({}, 8));
    s->Add("bonusesTimers", TypeRef::SystemClass(nrbf::ListClassName(TypeRef::Of(PrimitiveType::Single))).AsMember(),
           ObjectPtr(nrbf::MakeList(TypeRef::Of(PrimitiveType::Single), {12.5f, 0.0f, -0.02f}, 4, 3)));
    s->Add("moneyMultiplierRemainingTime", P(PrimitiveType::Single), 912.5f);
    // The count 5 is written out because farms is moved from in the same call; it must follow the
    // farm loop's bound if that changes.
    s->Add("Farms", TypeRef::SystemClass(nrbf::ListClassName(farmType)).AsMember(),
           ObjectPtr(nrbf::MakeList(farmType, std::move(farms), 8, 5)));
    s->Add("rvCount48sent", P(PrimitiveType::Boolean), true);
    s->Add("rvCount72sent", P(PrimitiveType::Boolean), false);
    return s;
}

// The graph is built once, outside the loop, so only the encoding and the freeing of its output
// are timed.
void BM_WriteMidGameSave(benchmark::State& state) {
    const ObjectPtr graph = BuildMidGame();
    size_t bytes = 0;
    for (auto _ : state) {
        auto out = nrbf::Write(graph);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
    // The size of the last output stands for every iteration, which holds because the graph
    // doesn't change between writes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteMidGameSave);

// The encoded bytes are prepared once and reused. Each root dies at the end of its iteration, so
// releasing the graph is timed along with reading it.
void BM_ReadMidGameSave(benchmark::State& state) {
    const auto bytes = nrbf::Write(BuildMidGame());
    for (auto _ : state) {
        auto root = nrbf::Read(bytes);
        benchmark::DoNotOptimize(root.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadMidGameSave);

// Builds and drops a graph in every iteration; set against BM_WriteMidGameSave, the extra time is
// roughly what making and freeing the objects costs.
void BM_BuildAndWriteMidGameSave(benchmark::State& state) {
    for (auto _ : state) {
        auto out = nrbf::Write(BuildMidGame());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_BuildAndWriteMidGameSave);

}  // namespace

BENCHMARK_MAIN();
