// `Upgrade`: the player's levels through the economy formulas, and the
// per-station vehicle gain table.
#include "game/Upgrade.h"

#include <span>
#include <stdexcept>
#include <string>

#include "game/Economy.h"

namespace Game {

namespace {

const UpgradeLevelTable& FreshPlayer() {
    static const UpgradeLevelTable table;
    return table;
}

const IUpgradeLevels* g_source = nullptr;

}  // namespace

void Upgrade::SetLevelSource(const IUpgradeLevels* source) { g_source = source; }

const IUpgradeLevels& Upgrade::levelSource() { return g_source ? *g_source : FreshPlayer(); }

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

const core::BigInteger& Upgrade::GetVehicleGain(int32_t vehicleLevel, int32_t farmIndex) {
    auto& gains = m_vehicleGains;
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
    auto& gains = m_vehicleGains;
    const int32_t unlocked = levelSource().UnlockedFarmCount();
    if (unlocked > 0 && gains.size() < static_cast<size_t>(unlocked)) gains.resize(static_cast<size_t>(unlocked));
    for (size_t s = 0; s < gains.size(); ++s) {
        const auto farmIndex = static_cast<int32_t>(s);
        const int32_t kinds = GetUnlockedVehicle(farmIndex);
        for (auto v = static_cast<int32_t>(gains[s].size()); v < kinds; ++v) {
            gains[s].push_back(CalculateVehicleGain(v, farmIndex));
        }
    }
}

void Upgrade::UpdateVehiculeGains(int32_t farmIndex) {
    auto& gains = m_vehicleGains;
    if (farmIndex < 0 || static_cast<size_t>(farmIndex) >= gains.size()) return;
    auto& station = gains[static_cast<size_t>(farmIndex)];
    for (size_t v = 0; v < station.size(); ++v) station[v] = CalculateVehicleGain(static_cast<int32_t>(v), farmIndex);
}

core::BigInteger Upgrade::GetFarmIncome(int32_t farmIndex) {
    const int32_t kinds = GetUnlockedVehicle(farmIndex);
    // The table's own entries, read in place (the last one checks the range).
    std::span<const core::BigInteger> unlocked;
    if (kinds > 0) unlocked = {&GetVehicleGain(0, farmIndex), &GetVehicleGain(kinds - 1, farmIndex) + 1};
    return Economy::FarmIncome(GetSpawnRate(farmIndex), GetTollSpeedRate(farmIndex), GetUnlockedLanes(farmIndex),
                               unlocked);
}

core::BigInteger Upgrade::GetOfflineEarning() {
    core::BigInteger total(0);
    const int32_t unlocked = levelSource().UnlockedFarmCount();
    for (int32_t s = 0; s < unlocked; ++s) total += GetFarmIncome(s);
    return total;
}

const std::vector<std::vector<core::BigInteger>>& Upgrade::vehicleGains() { return m_vehicleGains; }

void Upgrade::ClearVehicleGains() { m_vehicleGains.clear(); }

}  // namespace Game
