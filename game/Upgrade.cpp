// `Upgrade`: the player's levels through the economy formulas, and the
// per-station vehicle gain table.
#include "game/Upgrade.h"

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/RunState.h"
#include "game/Economy.h"

namespace Game {

namespace {

// A function-local static, built on the first call and never changed, so references to it stay
// valid whatever game run is current.
const UpgradeLevelTable& FreshPlayer() {
    static const UpgradeLevelTable table;
    return table;
}

// The economy's state in the current game run (core::RunState).
struct UpgradeRun {
    // Not owned. Null means that no source is attached, and levelSource() then answers with
    // FreshPlayer().
    const IUpgradeLevels* source = nullptr;
    // Gain of every vehicle kind by station, filled by AddVehicleGains.
    std::vector<std::vector<core::BigInteger>> vehicleGains;
    // Running totals of each station's gain table (entry k: kinds 0..k),
    // kept in step with the table by the functions that change it.
    std::vector<std::vector<core::BigInteger>> gainTotals;
};

UpgradeRun& Run() { return core::CurrentRun<UpgradeRun>(); }

// Rewrites the station's totals from scratch, so gains of 5, 7 and 9 become 5, 12 and 21. The
// outer table grows here when the station is new to it.
void RebuildTotals(size_t station, const std::vector<core::BigInteger>& gains) {
    auto& all = Run().gainTotals;
    if (all.size() <= station) all.resize(station + 1);
    auto& totals = all[station];
    totals.resize(gains.size());
    for (size_t v = 0; v < gains.size(); ++v) totals[v] = v == 0 ? gains[0] : totals[v - 1] + gains[v];
}

// The levels of a source with one more level of one upgrade at one station.
class OneMoreLevel : public IUpgradeLevels {
public:
    // Keeps a reference to the base, not a copy, so the base has to outlive this object.
    OneMoreLevel(const IUpgradeLevels& base, int32_t farm, UpgradeType type)
        : m_base(base), m_farm(farm), m_type(type) {}
    int32_t UnlockedFarmCount() const override { return m_base.UnlockedFarmCount(); }
    int32_t GetUpgradeLevel(int32_t farmIndex, UpgradeType type) const override {
        return m_base.GetUpgradeLevel(farmIndex, type) + (farmIndex == m_farm && type == m_type ? 1 : 0);
    }
    // With two lanes open, index 2 is the previewed lane and reads the level of lane 0.
    int32_t GetLaneLevel(int32_t farmIndex, int32_t index) const override {
        // A new lane opens at the level of the first.
        return index < m_base.GetLaneCount(farmIndex) ? m_base.GetLaneLevel(farmIndex, index)
                                                      : m_base.GetLaneLevel(farmIndex, 0);
    }
    int32_t GetLaneCount(int32_t farmIndex) const override {
        // The lane count is a separate query from the upgrade level, so a preview of UnlockedLanes
        // has to raise both.
        return m_base.GetLaneCount(farmIndex) + (farmIndex == m_farm && m_type == UpgradeType::UnlockedLanes ? 1 : 0);
    }

private:
    const IUpgradeLevels& m_base;
    int32_t m_farm;
    UpgradeType m_type;
};

}  // namespace

// Sums freshly calculated gains instead of reading the table. That lets it work for a station the
// table does not hold, and under the temporary source of PreviewNextLevel.
Upgrade::Figures Upgrade::FiguresOf(int32_t farmIndex) {
    Figures f;
    f.vehicleKinds = GetUnlockedVehicle(farmIndex);
    const float spawn = GetSpawnRate(farmIndex), pay = GetTollSpeedRate(farmIndex);
    // A rate of zero or less is reported as 0 seconds instead of dividing by it; 0.5 vehicles per
    // second gives 2 seconds.
    f.secondsBetweenVehicles = spawn > 0 ? 1.f / spawn : 0.f;
    f.paymentSeconds = pay > 0 ? 1.f / pay : 0.f;
    f.lanes = GetUnlockedLanes(farmIndex);
    std::vector<core::BigInteger> totals;
    for (int32_t v = 0; v < f.vehicleKinds; ++v) {
        core::BigInteger gain = CalculateVehicleGain(v, farmIndex);
        totals.push_back(totals.empty() ? gain : totals.back() + gain);
    }
    f.income = IncomeFromGainTotals(spawn, pay, f.lanes, totals);
    // Without kinds the division would be by zero, so the field keeps its default. A total of 21
    // over 3 kinds at a rate of 500 per thousand gives 3500 here, while the income is cut to 3.
    if (!totals.empty())
        f.incomePerThousandSeconds = totals.back() *
                                     core::BigInteger(Economy::IncomeRatePerThousand(spawn, pay, f.lanes)) /
                                     core::BigInteger(static_cast<int32_t>(totals.size()));
    return f;
}

Upgrade::NextLevel Upgrade::PreviewNextLevel(int32_t farmIndex, UpgradeType type) {
    NextLevel n;
    n.now = FiguresOf(farmIndex);
    // The raw pointer is saved, not the result of levelSource(), so that a run without a source
    // gets its null back.
    const IUpgradeLevels* before = Run().source;
    const OneMoreLevel next(levelSource(), farmIndex, type);
    // The run now points at an object on this stack frame. Both ways out below must restore the
    // old pointer, or it would dangle after the return.
    Run().source = &next;
    try {
        n.next = FiguresOf(farmIndex);
    } catch (...) {
        Run().source = before;
        throw;
    }
    Run().source = before;
    return n;
}

// Gains already in the table are not recalculated here; they keep the values they got under the
// earlier source.
void Upgrade::SetLevelSource(const IUpgradeLevels* source) { Run().source = source; }

const IUpgradeLevels& Upgrade::levelSource() {
    const IUpgradeLevels* source = Run().source;
    return source ? *source : FreshPlayer();
}

int32_t Upgrade::GetUnlockedVehicle(int32_t farmIndex) {
    return levelSource().GetUpgradeLevel(farmIndex, UpgradeType::UnlockedVehicle) + 1;
}

int32_t Upgrade::GetCashRate(int32_t farmIndex) {
    return levelSource().GetUpgradeLevel(farmIndex, UpgradeType::CashRate);
}

int32_t Upgrade::GetTollTier(int32_t farmIndex) {
    return levelSource().GetUpgradeLevel(farmIndex, UpgradeType::TollTier);
}

float Upgrade::GetTollSpeedRate(int32_t farmIndex) { return Economy::TollSpeedRate(GetTollTier(farmIndex)); }

float Upgrade::GetSpawnRate(int32_t farmIndex) {
    return Economy::SpawnRate(levelSource().GetUpgradeLevel(farmIndex, UpgradeType::SpawnRate));
}

int32_t Upgrade::GetLaneLevel(int32_t farmIndex, int32_t index) { return levelSource().GetLaneLevel(farmIndex, index); }

int32_t Upgrade::GetUnlockedLanes(int32_t farmIndex) { return levelSource().GetLaneCount(farmIndex); }

core::BigInteger Upgrade::CalculateVehicleGain(int32_t vehicleLevel, int32_t farmIndex) {
    return Economy::VehicleGain(vehicleLevel, GetCashRate(farmIndex), farmIndex);
}

// The reference points into the table itself, so it must not be kept across calls that extend or
// clear the table.
const core::BigInteger& Upgrade::GetVehicleGain(int32_t vehicleLevel, int32_t farmIndex) {
    auto& gains = Run().vehicleGains;
    if (farmIndex < 0 || static_cast<size_t>(farmIndex) >= gains.size()) {
        throw std::out_of_range("no vehicle gains for station " + std::to_string(farmIndex));
    }
    const auto& station = gains[static_cast<size_t>(farmIndex)];
    if (vehicleLevel < 0 || static_cast<size_t>(vehicleLevel) >= station.size()) {
        throw std::out_of_range("no gain for vehicle kind " + std::to_string(vehicleLevel) + " at station " +
                                std::to_string(farmIndex));
    }
    return station[static_cast<size_t>(vehicleLevel)];
}

void Upgrade::AddVehicleGains() {
    auto& gains = Run().vehicleGains;
    const int32_t unlocked = levelSource().UnlockedFarmCount();
    // The test for a positive count comes first because a negative one would turn into a huge
    // size_t. The table is never shrunk here.
    if (unlocked > 0 && gains.size() < static_cast<size_t>(unlocked)) gains.resize(static_cast<size_t>(unlocked));
    for (size_t s = 0; s < gains.size(); ++s) {
        const auto farmIndex = static_cast<int32_t>(s);
        const int32_t kinds = GetUnlockedVehicle(farmIndex);
        // Starts at the first missing kind: a station holding 2 gains with 4 kinds unlocked gets
        // kinds 2 and 3.
        for (auto v = static_cast<int32_t>(gains[s].size()); v < kinds; ++v) {
            gains[s].push_back(CalculateVehicleGain(v, farmIndex));
        }
        RebuildTotals(s, gains[s]);
    }
}

void Upgrade::UpdateVehiculeGains(int32_t farmIndex) {
    auto& gains = Run().vehicleGains;
    // A station that is not in the table yet needs no update, since AddVehicleGains calculates its
    // gains from the levels of that moment.
    if (farmIndex < 0 || static_cast<size_t>(farmIndex) >= gains.size()) return;
    auto& station = gains[static_cast<size_t>(farmIndex)];
    for (size_t v = 0; v < station.size(); ++v) station[v] = CalculateVehicleGain(static_cast<int32_t>(v), farmIndex);
    RebuildTotals(static_cast<size_t>(farmIndex), station);
}

core::BigInteger Upgrade::GetFarmIncome(int32_t farmIndex) {
    const int32_t kinds = GetUnlockedVehicle(farmIndex);
    if (kinds <= 0) return core::BigInteger(0);
    // The range check of the table itself (throws for a kind it does not hold).
    GetVehicleGain(kinds - 1, farmIndex);
    const auto station = static_cast<size_t>(farmIndex);
    // Compares sizes only, so it notices missing totals but not changed gains. Code that rewrites
    // a gain must call RebuildTotals itself.
    if (station >= Run().gainTotals.size() || Run().gainTotals[station].size() != Run().vehicleGains[station].size())
        RebuildTotals(station, Run().vehicleGains[station]);
    // The table can hold more kinds than the current source unlocks, so only the first ones are
    // passed. The range check above ensures that there are enough.
    return IncomeFromGainTotals(
        GetSpawnRate(farmIndex), GetTollSpeedRate(farmIndex), GetUnlockedLanes(farmIndex),
        std::span<const core::BigInteger>(Run().gainTotals[station].data(), static_cast<size_t>(kinds)));
}

// The result is the last total times the rate, divided by kinds * 1000 and truncated: 21 * 500 /
// 3000 gives 3.
core::BigInteger Upgrade::IncomeFromGainTotals(float spawnRate, float tollSpeedRate, int32_t laneCount,
                                               std::span<const core::BigInteger> totals) {
    if (totals.empty()) return core::BigInteger(0);
    const int32_t r = Economy::IncomeRatePerThousand(spawnRate, tollSpeedRate, laneCount);
    const auto kinds = static_cast<unsigned long>(static_cast<int32_t>(totals.size()));
    // One scratch number per thread, so its memory is reused between calls without being shared.
    thread_local mpz_class total;
    const mpz_srcptr sum = totals.back().mpz().get_mpz_t();
    const uint64_t divisor = kinds * 1000ul;
    // mpz_get_ui ignores the sign and returns only the low word, so the sum must be non-negative,
    // fit one limb, and unsigned long must have 64 bits.
    if (mpz_sgn(sum) >= 0 && mpz_size(sum) <= 1 && sizeof(unsigned long) == 8) {
        // Totals below 2^64, as at most stations: the same truncated
        // quotient in machine words while it fits one.
        const unsigned __int128 product = static_cast<unsigned __int128>(mpz_get_ui(sum)) * static_cast<uint64_t>(r);
        // The quotient fits 64 bits exactly when the high word of the product is below the
        // divisor. Otherwise the GMP path below takes over.
        if (static_cast<uint64_t>(product >> 64) < divisor) {
            const uint64_t quotient = (product >> 64) == 0 ? static_cast<uint64_t>(product) / divisor
                                                           : static_cast<uint64_t>(product / divisor);
            mpz_set_ui(total.get_mpz_t(), static_cast<unsigned long>(quotient));
            return core::BigInteger(total);
        }
    }
    // Handles the sums that the word-sized path leaves. The tdiv call truncates toward zero, as
    // the integer division above does.
    mpz_mul_ui(total.get_mpz_t(), totals.back().mpz().get_mpz_t(), static_cast<unsigned long>(r));
    mpz_tdiv_q_ui(total.get_mpz_t(), total.get_mpz_t(), divisor);
    return core::BigInteger(total);
}

// Needs AddVehicleGains first, because GetFarmIncome throws for an unlocked station whose kinds
// are not in the table. Each station is truncated before the sum, so two stations earning 1.6 give
// 2, not 3.
core::BigInteger Upgrade::GetOfflineEarning() {
    core::BigInteger total(0);
    const int32_t unlocked = levelSource().UnlockedFarmCount();
    for (int32_t s = 0; s < unlocked; ++s) total += GetFarmIncome(s);
    return total;
}

const std::vector<std::vector<core::BigInteger>>& Upgrade::vehicleGains() { return Run().vehicleGains; }

// Both tables go together so that no totals outlive their gains. The attached level source stays.
void Upgrade::ClearVehicleGains() {
    Run().vehicleGains.clear();
    Run().gainTotals.clear();
}

}  // namespace Game
