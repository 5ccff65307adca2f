// Pure economy formulas: booth speed, spawn rate, vehicle gains, station
// income, experience thresholds, offline earnings and the texts that show
// them. Nothing here reads player data; `Upgrade` (Upgrade.h) feeds these with
// the player's levels, and the designer tools call them directly, so the game
// and the tools can never disagree about a number.
//
// The float formulas are single precision with a fixed order of operations;
// the build disables fused multiply-add so every platform gets the same bits.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/BigInteger.h"
#include "data/UpgradeType.h"
#include "game/Upgrade.h"

namespace Game {

class Economy {
public:
    // Highest toll tier that still changes the booth picture unless the toll
    // template says otherwise; pictures change every 7 tiers.
    static constexpr int32_t kDefaultBoothMaxLevel = 20;
    static constexpr int32_t kTiersPerBoothPicture = 7;

    // Offline earnings: nothing under five minutes away, at most 48 hours paid.
    static constexpr int64_t kMinOfflineSeconds = 300;
    static constexpr int64_t kMaxOfflineSeconds = 172800;

    // Payments per second of one booth: tier * 0.033 + 0.2.
    static float TollSpeedRate(int32_t tollTier);
    // Vehicles per second arriving at a station:
    // 1.265^k / 27 + (k * 6.1) / 30 + 0.15.
    static float SpawnRate(int32_t spawnRateLevel);
    // What one vehicle of kind `vehicleLevel` pays at station `farmIndex` with
    // `cashRate` levels: 10 * 1.3^(v + c) * 5000^s, rounded down. Negative
    // levels (a damaged save) count as 0.
    static core::BigInteger VehicleGain(int32_t vehicleLevel, int32_t cashRate, int32_t farmIndex);
    // Income per second of a station: the average gain of the unlocked kinds
    // times what the station can both receive and serve. `gains` holds the
    // gain of each unlocked kind; an empty list earns nothing.
    static core::BigInteger FarmIncome(float spawnRate, float tollSpeedRate, int32_t laneCount,
                                       std::span<const core::BigInteger> gains);
    // The vehicles per second a station earns from (served, capped by
    // arrivals), in thousandths truncated toward zero: the rate both income
    // computations multiply the kinds' average gain by.
    static int32_t IncomeRatePerThousand(float spawnRate, float tollSpeedRate, int32_t laneCount);
    // Seconds one payment takes without taps.
    static float PaymentDuration(float tollSpeedRate);
    // Vehicles per second arriving at one lane minus payments per second it
    // serves; positive means the queue grows.
    static float FillingRate(float spawnRate, int32_t laneCount, float tollSpeedRate);
    // Index of the booth picture for a toll tier (tiers above `maxLevel` keep
    // the picture of `maxLevel`).
    static int32_t BoothPicture(int32_t tollTier, int32_t maxLevel = kDefaultBoothMaxLevel);

    // Experience needed to leave `level` (Fibonacci curve over `baseXpToLevelUp`).
    static core::BigInteger NeededXP(int32_t level, int32_t baseXpToLevelUp);

    // What a payment of `value` credits: times the golden-booster multiplier,
    // times 2 on level 1, times 2 while the strip's money offer runs.
    static core::BigInteger CashInAmount(const core::BigInteger& value, const core::BigInteger& gainMultiplier,
                                         int32_t level, float moneyMultiplierRemainingTime);

    struct OfflineEarning {
        bool popup = false;                    // the offline earning popup opens
        std::optional<core::BigInteger> gain;  // set exactly when popup is true
    };
    // The offer made on return after `secondsAway` seconds (time since the
    // last quit) with `incomePerSecond` of all unlocked stations. Assumes the
    // feature is on and the clock is known; a negative time (clock set back)
    // offers nothing.
    static OfflineEarning ComputeOfflineEarning(double secondsAway, const core::BigInteger& incomePerSecond);

    // Caption of an upgrade button for the price of its next level: "$1.5K".
    static std::string UpgradeCaption(const core::BigInteger& cost);
    // Income line of a station on the world map: "$ 1.5K/s".
    static std::string IncomeText(const core::BigInteger& incomePerSecond);
};

}  // namespace Game
