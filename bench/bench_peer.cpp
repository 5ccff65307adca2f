// The reference peer's work with the peer's exact inputs, one operation per
// iteration so each figure reads as nanoseconds per operation next to the
// peer's ns_per_op_median (bench/compare_peer.sh puts the two side by side):
// the mid-game save written and read in memory, one careful file save, the
// money notation over 1,000 values, vehicle gains over the 4,030-cell grid
// and station income over 9,360 upgrade states, computed or from a gain table.
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

// The progress record and its save code (one place: these move together).
#include "core/BigInteger.h"
#include "core/MathHelper.h"
#include "data/SaveFile.h"
#include "data/SaveGraph.h"
#include "data/SavedDatas.h"
#include "game/Economy.h"
#include "game/Upgrade.h"
#include "tests/support/MidGameSave.h"

namespace {

using core::BigInteger;

// Upgrades {vehicle, spawn, tier, lanes, cash}; lane 0 at the tier, each
// further lane four tiers lower (not below 0).
Game::Farm Station(int vehicle, int spawn, int tier, int lanes, int cash) {
    // Inputs are built by fixed rules, without clock or random numbers, so that every run measures
    // the same work. Station makes one farm, MidGame a whole record for the three save benchmarks,
    // NotationValues the amounts to format and IncomeStates the farms with their gain rows. The
    // benchmarks that have many inputs step an index through them, one per iteration, and wrap at
    // the end, so their figures are averages over the set.
    Game::Farm f;
    f.upgrades = {vehicle, spawn, tier, lanes, cash};
    f.unlockedLanes = {tier};
    // Tier 10 with two further lanes gives {10, 6, 2}; tier 5 gives {5, 1, 0}, the last held at 0
    // instead of -3. The list is one longer than the lane upgrade.
    for (int i = 1; i <= lanes; ++i) f.unlockedLanes.push_back(std::max(0, tier - 4 * i));
    return f;
}

// Value i has 1 + 41i/999 digits, first digit 1 + i%9, digit j (i + 7j)%10;
// the last value is 10^41.
std::vector<BigInteger> NotationValues() {
    std::vector<BigInteger> values;
    for (int i = 0; i < 999; ++i) {
        // Integer division raises the length in steps: i = 24 still gives one digit, i = 25 gives
        // two and the value 82, and i = 998 gives 41.
        std::string digits(size_t(1 + 41 * i / 999), '0');
        digits[0] = char('1' + i % 9);
        for (size_t j = 1; j < digits.size(); ++j) digits[j] = char('0' + (i + 7 * int(j)) % 10);
        values.push_back(BigInteger::Parse(digits));
    }
    // Brings the list to 1,000 values and adds the only one with 42 digits.
    values.push_back(BigInteger::Pow(10, 41));
    return values;
}

void SaveWrite(benchmark::State& state) {
    const Game::SavedDatas data = testsupport::MidGameSave();
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> out = Game::SaveGraph::ToBytes(data);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(bytes);
}

void SaveRead(benchmark::State& state) {
    const std::vector<uint8_t> bytes = Game::SaveGraph::ToBytes(testsupport::MidGameSave());
    for (auto _ : state) {
        Game::SavedDatas d = Game::SaveGraph::FromBytes(bytes);
        benchmark::DoNotOptimize(d.level);
    }
    state.counters["bytes"] = double(bytes.size());
}

void SaveWriteFile(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("bench-peer-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string dest = (dir / std::string(Game::SavedDatas::FILENAME)).string();
    const Game::SavedDatas data = testsupport::MidGameSave();
    std::string error;
    for (auto _ : state) {
        const std::vector<uint8_t> bytes = Game::SaveGraph::ToBytes(data);
        if (!Game::SaveFile::WriteAtomically(dest, bytes, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    std::error_code ec;
    state.counters["bytes"] = double(fs::file_size(dest, ec));
    fs::remove_all(dir, ec);
}

void Notation(benchmark::State& state) {
    const std::vector<BigInteger> values = NotationValues();
    const int32_t significant[2] = {3, 4};
    size_t j = 0;
    for (auto _ : state) {
        // The upper bits of j choose the value and the lowest bit the digit count: j = 5 formats
        // values[2] with 4 significant digits. Each value is thus written twice in a row, and a
        // round takes 2,000 iterations.
        std::string s = Game::MathHelper::ConvertToEngineeringNotation(values[j >> 1], significant[j & 1], 3);
        benchmark::DoNotOptimize(s.data());
        if (++j == 2 * values.size()) j = 0;
    }
}

void VehicleGain(benchmark::State& state) {
    std::vector<std::array<int32_t, 3>> grid;
    // 13 vehicles, 31 cash levels and 10 stations make the 4,030 cells.
    for (int v = 0; v <= 12; ++v)
        for (int c = 0; c <= 30; ++c)
            for (int s = 0; s <= 9; ++s) grid.push_back({v, c, s});
    size_t j = 0;
    for (auto _ : state) {
        const auto& g = grid[j];
        BigInteger gain = Game::Economy::VehicleGain(g[0], g[1], g[2]);
        benchmark::DoNotOptimize(gain);
        if (++j == grid.size()) j = 0;
    }
}

// The 9,360 upgrade states, in the peer's order.
struct IncomeStates {
    std::vector<Game::Farm> farms;
    std::vector<int32_t> stations;
    std::vector<const std::vector<BigInteger>*> tables;  // gain row of each state
    std::vector<std::vector<BigInteger>> rows;           // by station and cash level
    std::vector<const std::vector<BigInteger>*> totals;  // running totals of each state's row
    std::vector<std::vector<BigInteger>> totalRows;

    // Works in two passes over the same station and cash order: the first builds 12 rows of gains
    // and totals, the second makes 780 farms for each row (3 lane counts, 4 tiers, 5 spawn levels,
    // 13 vehicle levels), 9,360 in all.
    IncomeStates() {
        const int kStations[] = {0, 4, 9}, kCash[] = {0, 10, 20, 30}, kTiers[] = {0, 5, 10, 20},
                  kSpawn[] = {0, 5, 10, 20, 30};
        for (int s : kStations)
            for (int c : kCash) {
                std::vector<BigInteger> row;
                for (int v = 0; v < 13; ++v) row.push_back(Game::Economy::VehicleGain(v, c, s));
                std::vector<BigInteger> running;
                // Entry v is the sum of gains 0 to v: a row of 3, 5, 9 would become 3, 8, 17.
                for (const BigInteger& g : row) running.push_back(running.empty() ? g : running.back() + g);
                rows.push_back(std::move(row));
                totalRows.push_back(std::move(running));
            }
        // Counts along with the loops below, which must keep the order of the first pass: station
        // 4 with cash 20 is row 6.
        size_t rowIndex = 0;
        for (int s : kStations)
            for (int c : kCash) {
                for (int lanes = 0; lanes <= 2; ++lanes)
                    for (int t : kTiers)
                        for (int k : kSpawn)
                            for (int u = 0; u <= 12; ++u) {
                                farms.push_back(Station(u, k, t, lanes, c));
                                stations.push_back(s);
                                // Taken only now that rows and totalRows are complete, since a
                                // later push_back could move their elements and leave these
                                // pointers dangling. For the same reason a copied IncomeStates
                                // would still point into the original.
                                tables.push_back(&rows[rowIndex]);
                                totals.push_back(&totalRows[rowIndex]);
                            }
                ++rowIndex;
            }
    }
};

// Of the lanes only their number counts here; the toll speed comes from the tier upgrade, not from
// the tiers of the single lanes.
BigInteger Income(const Game::Farm& f, std::span<const BigInteger> gains) {
    return Game::Economy::FarmIncome(Game::Economy::SpawnRate(f.upgrades[1]),
                                     Game::Economy::TollSpeedRate(f.upgrades[2]),
                                     static_cast<int32_t>(f.unlockedLanes.size()), gains);
}

void FarmIncomeUncached(benchmark::State& state) {
    const IncomeStates states;
    std::vector<BigInteger> gains;
    size_t j = 0;
    for (auto _ : state) {
        const Game::Farm& f = states.farms[j];
        // Vehicle upgrade 0 already has one kind, hence the + 1.
        const int32_t kinds = f.upgrades[0] + 1, cash = f.upgrades[4];
        // clear keeps the capacity, so the vector itself stops allocating once it has held the
        // longest row.
        gains.clear();
        for (int32_t v = 0; v < kinds; ++v) gains.push_back(Game::Economy::VehicleGain(v, cash, states.stations[j]));
        BigInteger income = Income(f, gains);
        benchmark::DoNotOptimize(income);
        if (++j == states.farms.size()) j = 0;
    }
    state.counters["states"] = double(states.farms.size());
}

// The game's table keeps each station's running gain totals beside the
// gains (Upgrade::GetFarmIncome reads them the same way).
void FarmIncomeCached(benchmark::State& state) {
    const IncomeStates states;
    size_t j = 0;
    for (auto _ : state) {
        const Game::Farm& f = states.farms[j];
        // Views the totals of the unlocked kinds without copying: at vehicle upgrade 3 the span
        // has four entries, and the last is the sum of gains 0 to 3.
        const std::span<const BigInteger> totals(states.totals[j]->data(), size_t(f.upgrades[0] + 1));
        BigInteger income = Game::Upgrade::IncomeFromGainTotals(Game::Economy::SpawnRate(f.upgrades[1]),
                                                                Game::Economy::TollSpeedRate(f.upgrades[2]),
                                                                static_cast<int32_t>(f.unlockedLanes.size()), totals);
        benchmark::DoNotOptimize(income);
        if (++j == states.farms.size()) j = 0;
    }
    state.counters["states"] = double(states.farms.size());
}

// The peer's own work over the same table: the gains of the unlocked kinds
// summed at every call.
void FarmIncomeCachedSumming(benchmark::State& state) {
    const IncomeStates states;
    size_t j = 0;
    for (auto _ : state) {
        const Game::Farm& f = states.farms[j];
        const std::span<const BigInteger> gains(states.tables[j]->data(), size_t(f.upgrades[0] + 1));
        BigInteger income = Income(f, gains);
        benchmark::DoNotOptimize(income);
        if (++j == states.farms.size()) j = 0;
    }
    state.counters["states"] = double(states.farms.size());
}

}  // namespace

// Named as the peer names its figures; the cached income twice, as the game
// computes it (running totals) and with the peer's own work (summing the
// gains), both against the peer's farm_income_cached.
BENCHMARK(SaveWrite)->Name("save_write_midgame")->Unit(benchmark::kNanosecond);
BENCHMARK(SaveRead)->Name("save_read_midgame")->Unit(benchmark::kNanosecond);
BENCHMARK(SaveWriteFile)->Name("save_write_file_midgame")->Unit(benchmark::kNanosecond)->UseRealTime();
BENCHMARK(Notation)->Name("notation")->Unit(benchmark::kNanosecond);
BENCHMARK(VehicleGain)->Name("vehicle_gain")->Unit(benchmark::kNanosecond);
BENCHMARK(FarmIncomeUncached)->Name("farm_income_uncached")->Unit(benchmark::kNanosecond);
BENCHMARK(FarmIncomeCached)->Name("farm_income_cached_running_totals")->Unit(benchmark::kNanosecond);
BENCHMARK(FarmIncomeCachedSumming)->Name("farm_income_cached_summing_gains")->Unit(benchmark::kNanosecond);
