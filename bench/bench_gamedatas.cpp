// Player data save and load of the shared mid-game record (five stations, a
// mission pack half done, coins near 10^40) through GameDatas, plus the encoding alone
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
#include "tests/support/MidGameSave.h"

namespace {

using Game::GameDatas;
using Game::SavedDatas;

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

// The shared mid-game record, written by the game's own save code and read
// back as a player's start reads it.
void MakeMidGame(GameDatas& d) {
    if (!SavedDatas::SaveDatas(testsupport::MidGameSave())) std::abort();
    SavedDatas::s_dataLoaded = false;
    d.LoadDatas();
}

void BM_GameDatasSave(benchmark::State& state) {
    DataFolder folder;
    GameDatas d(MidGameServices());
    MakeMidGame(d);
    for (auto _ : state) {
        // Raised again on each pass, so that every timed call has a change to save.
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
    // Puts the file in place that the loop below reads back.
    d.SaveDatas();
    for (auto _ : state) {
        GameDatas loaded(MidGameServices());
        // Cleared for each new object, or the flag set by the previous load would still stand.
        // Building the GameDatas is part of the measured time.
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
