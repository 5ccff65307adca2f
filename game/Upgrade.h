// `Upgrade`: turns a station's upgrade levels into the simulation's numbers
// (vehicle kinds, spawn rate, booth speed, lanes, vehicle gains, incomes) and
// keeps the per-station vehicle gain table that every payment reads.
//
// Levels come from an `IUpgradeLevels` source, one per game run
// (core::RunState) like the gain table. The player data attaches itself at
// start; the designer tools attach a table of their own. Without a source
// the formulas see a fresh player (one unlocked station, every level 0, one
// lane), which is also what a new game looks like.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/BigInteger.h"
#include "data/UpgradeLevels.h"
#include "data/UpgradeType.h"

namespace Game {

class Upgrade {
public:
    using UpgradeType = Game::UpgradeType;

    // The source stays owned by the caller and must outlive its use; pass
    // nullptr to detach (a fresh player is seen again).
    static void SetLevelSource(const IUpgradeLevels* source);
    static const IUpgradeLevels& levelSource();

    static int32_t GetUnlockedVehicle(int32_t farmIndex);  // UnlockedVehicle level + 1
    static int32_t GetCashRate(int32_t farmIndex);
    static int32_t GetTollTier(int32_t farmIndex);
    static float GetTollSpeedRate(int32_t farmIndex);  // payments per second of one booth
    static float GetSpawnRate(int32_t farmIndex);      // vehicles per second for the station
    static int32_t GetLaneLevel(int32_t farmIndex, int32_t index);
    static int32_t GetUnlockedLanes(int32_t farmIndex);

    static core::BigInteger CalculateVehicleGain(int32_t vehicleLevel, int32_t farmIndex);
    // Cached gain; asking for a station or kind the table does not hold is a
    // caller error and throws std::out_of_range.
    static const core::BigInteger& GetVehicleGain(int32_t vehicleLevel, int32_t farmIndex);
    // Extends the table to every unlocked station and vehicle kind; existing
    // entries are kept as they are.
    static void AddVehicleGains();
    // Recomputes every cached gain of one station (after a cash-rate upgrade).
    static void UpdateVehiculeGains(int32_t farmIndex);

    static core::BigInteger GetFarmIncome(int32_t farmIndex);
    // Economy::FarmIncome of the first totals.size() kinds, from the running
    // totals of their gains (entry k: kinds 0..k summed): the same value,
    // without adding the gains up again on every call.
    static core::BigInteger IncomeFromGainTotals(float spawnRate, float tollSpeedRate, int32_t laneCount,
                                                 std::span<const core::BigInteger> totals);  // money per second
    static core::BigInteger GetOfflineEarning();  // all unlocked stations, per second

    // A station's figures at its current levels and with one more level of
    // one upgrade: what an upgrade row tells the player the next level
    // gives. Computed from the formulas, never from the gain table.
    struct Figures {
        int32_t vehicleKinds = 0;
        float secondsBetweenVehicles = 0;  // at the station's entry
        float paymentSeconds = 0;          // one payment at one booth
        int32_t lanes = 0;
        core::BigInteger income;  // money per second
        // The same before its truncation to whole money: what tells two
        // small incomes apart.
        core::BigInteger incomePerThousandSeconds;
    };
    struct NextLevel {
        Figures now, next;
    };
    static NextLevel PreviewNextLevel(int32_t farmIndex, UpgradeType type);
    static Figures FiguresOf(int32_t farmIndex);

    static const std::vector<std::vector<core::BigInteger>>& vehicleGains();
    // Empties the table (a new run in the same process: tools and tests).
    static void ClearVehicleGains();
};

}  // namespace Game
