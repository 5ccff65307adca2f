// Player data save and load of a mid-game record (five stations, a full
// mission pack, coins near 10^40) through GameDatas, plus the encoding alone
// so the cost of the durable write (fsync, rename) can be told apart.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "data/GameDatas.h"
#include "data/SaveGraph.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"

namespace {

using Game::GameDatas;
using Game::SavedDatas;
using Game::UpgradeType;

struct DataFolder {
    std::string path;
    DataFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tollway-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path = pattern;
        engine::Paths::SetPersistentDataPath(path);
        engine::PlayerPrefs::Unload();
        engine::log::SetLevel(engine::log::Level::Error);
    }
    ~DataFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

Game::GameDatasServices MidGameServices() {
    Game::GameDatasServices s;
    s.maxFarmCount = [] { return 5; };
    s.boosterTimer = [](Game::Boosters::BoosterType) { return 30.0f; };
    return s;
}

void MakeMidGame(GameDatas& d) {
    SavedDatas::s_dataLoaded = false;
    d.LoadDatas();
    d.coins(core::BigInteger::Parse("9876543210987654321098765432109876543210"));
    d.pendingCoins(core::BigInteger::Parse("123456789012345678901234567"));
    d.xp(core::BigInteger::Parse("55555555555555555555"));
    d.nextJackpot(core::BigInteger::Parse("4000000000000000000000000000000000000"));
    d.level(42);
    for (int32_t farm = 1; farm < 5; ++farm) d.UnlockFarm(farm);
    for (int32_t farm = 0; farm < 5; ++farm) {
        for (int i = 0; i < 4; ++i) d.IncreaseUpgradeLevel(farm, UpgradeType::UnlockedLanes);
        for (int i = 0; i < 9; ++i) d.IncreaseUpgradeLevel(farm, UpgradeType::TollTier);
        for (int i = 0; i < 25; ++i) d.IncreaseUpgradeLevel(farm, UpgradeType::CashRate);
    }
    for (int32_t m = 0; m < 3; ++m) {
        d.SetMissionValue(m, 10.5f * static_cast<float>(m + 1));
        d.SetMissionCompletion(m, m < 2);
        d.SetMissionClaim(m, m < 1);
    }
    d.IncreaseBoosterTime(Game::Boosters::BoosterType::GoldenVehicle, 1.0f);
}

void BM_GameDatasSave(benchmark::State& state) {
    DataFolder folder;
    GameDatas d(MidGameServices());
    MakeMidGame(d);
    for (auto _ : state) {
        d.dirty = true;
        if (!d.SaveDatas()) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_GameDatasSave)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GameDatasLoad(benchmark::State& state) {
    DataFolder folder;
    GameDatas d(MidGameServices());
    MakeMidGame(d);
    d.dirty = true;
    d.SaveDatas();
    for (auto _ : state) {
        GameDatas loaded(MidGameServices());
        SavedDatas::s_dataLoaded = false;
        loaded.LoadDatas();
        benchmark::DoNotOptimize(loaded.savedDatas().coins);
    }
}
BENCHMARK(BM_GameDatasLoad)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SaveGraphEncodeDecode(benchmark::State& state) {
    DataFolder folder;
    GameDatas d(MidGameServices());
    MakeMidGame(d);
    size_t bytes = 0;
    for (auto _ : state) {
        const auto encoded = Game::SaveGraph::ToBytes(d.savedDatas());
        const SavedDatas decoded = Game::SaveGraph::FromBytes(encoded);
        bytes = encoded.size();
        benchmark::DoNotOptimize(decoded.level);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveGraphEncodeDecode)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
