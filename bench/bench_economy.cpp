// Economy formulas at high levels: vehicle gains and upgrade prices of late
// stations (numbers of hundreds of digits), station income, the gain table
// refresh after a cash-rate upgrade, and the float rates.
#include <benchmark/benchmark.h>

#include "data/GameConfig.h"
#include "game/Economy.h"
#include "game/Upgrade.h"

namespace {

// The formula benchmarks call Economy, or a GameConfig from BenchConfig, with the level as
// argument. The income, offline and refresh ones read state that Upgrade keeps globally, so each
// builds a LateStation before its loop: the constructor installs the level table and fills the
// gains, the destructor takes both away again.
Game::GameConfig BenchConfig() {
    Game::GameConfig config;
    config.game.upgradeBaseCost = {50, 15, 25, 400, 100};
    config.game.upgradeCostMultiplier = {3, 2, 2, 6, 2};
    return config;
}

void BM_VehicleGain(benchmark::State& state) {
    const auto level = static_cast<int32_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(Game::Economy::VehicleGain(level, level, 5));
}
BENCHMARK(BM_VehicleGain)->Arg(10)->Arg(100)->Arg(1000);

void BM_UpgradeCost(benchmark::State& state) {
    const Game::GameConfig config = BenchConfig();
    const auto level = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(config.GetUpgradeCost(Game::UpgradeType::UnlockedLanes, level, 5));
    }
}
BENCHMARK(BM_UpgradeCost)->Arg(10)->Arg(100)->Arg(1000);

// A late station: many vehicle kinds and cash-rate levels.
class LateStation {
public:
    explicit LateStation(int32_t level) {
        levels.unlockedFarmCount = 6;
        for (int32_t s = 0; s < 6; ++s) {
            auto& st = levels.station(s);
            st.upgrades = {level, level, level, level / 10, level};
            // Level 100 gives a lane upgrade of 10 and 11 lanes, all at 100: the first lane needs
            // no upgrade, hence the + 1.
            st.lanes.assign(static_cast<size_t>(level / 10 + 1), level);
        }
        // Gains left by an earlier benchmark are dropped first. The level source goes in before
        // AddVehicleGains, which is given no levels of its own.
        Game::Upgrade::ClearVehicleGains();
        Game::Upgrade::SetLevelSource(&levels);
        Game::Upgrade::AddVehicleGains();
    }
    // Upgrade holds a raw pointer to the levels member, so it is detached here, before that member
    // is destroyed.
    ~LateStation() {
        Game::Upgrade::SetLevelSource(nullptr);
        Game::Upgrade::ClearVehicleGains();
    }
    // Its address is handed to Upgrade, so a LateStation must stay where it was built; a copy
    // would leave Upgrade pointing at the first one.
    Game::UpgradeLevelTable levels;
};

void BM_FarmIncome(benchmark::State& state) {
    LateStation station(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Game::Upgrade::GetFarmIncome(5));
}
BENCHMARK(BM_FarmIncome)->Arg(10)->Arg(100);

void BM_OfflineEarning(benchmark::State& state) {
    LateStation station(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Game::Upgrade::GetOfflineEarning());
}
BENCHMARK(BM_OfflineEarning)->Arg(10)->Arg(100);

void BM_UpdateVehiculeGains(benchmark::State& state) {
    LateStation station(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) Game::Upgrade::UpdateVehiculeGains(5);
}
BENCHMARK(BM_UpdateVehiculeGains)->Arg(10)->Arg(100);

void BM_Rates(benchmark::State& state) {
    int32_t level = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Game::Economy::SpawnRate(level));
        benchmark::DoNotOptimize(Game::Economy::TollSpeedRate(level));
        // Wraps 255 back to 0, so the figure averages over 256 levels.
        level = (level + 1) & 255;
    }
}
BENCHMARK(BM_Rates);

void BM_IncomeText(benchmark::State& state) {
    const core::BigInteger income = Game::Economy::VehicleGain(80, 80, 5);
    for (auto _ : state) benchmark::DoNotOptimize(Game::Economy::IncomeText(income));
}
BENCHMARK(BM_IncomeText);

}  // namespace

BENCHMARK_MAIN();
