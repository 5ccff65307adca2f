// Economy formulas and the Upgrade gain table, against the reference values
// the game's balance was tuned with.
#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "game/Economy.h"
#include "game/Upgrade.h"

using core::BigInteger;
using Game::Economy;
using Game::Upgrade;
using Game::UpgradeLevelTable;
using Game::UpgradeType;

// Pins the economy's numbers to exact values. The first tests call the stateless Economy formulas
// directly, from upgrade levels to rates and gains and from those to income. The later ones go
// through Upgrade, whose static gain table is filled from an attached level source. That table
// does not follow the levels by itself: a test sets levels, calls AddVehicleGains or
// UpdateVehiculeGains, and then reads. Big amounts are whole BigIntegers, so the place where a
// formula truncates is part of what is checked.
TEST(EconomyFormulas, SpawnAndBoothRatesAreBitExact) {
    struct Case {
        int32_t level;
        float spawn;
        float booth;
    };
    const Case cases[] = {
        {0, 0.18703705f, 0.2f},  {1, 0.4001852f, 0.23300001f},  // 0.033f + 0.2f, one ulp above the float nearest 0.233
        {5, 1.2866411f, 0.365f}, {10, 2.571968f, 0.53f},       {20, 8.294661f, 0.85999995f},
    };
    for (const Case& c : cases) {
        // Plain equality is deliberate here. EXPECT_FLOAT_EQ accepts a few ulps, so it would not
        // notice a formula that rounds in a different order.
        EXPECT_EQ(Economy::SpawnRate(c.level), c.spawn) << c.level;
        EXPECT_EQ(Economy::TollSpeedRate(c.level), c.booth) << c.level;
    }
    EXPECT_NE(Economy::TollSpeedRate(1), 0.233f);
}

TEST(EconomyFormulas, VehicleGainTruncatesOnce) {
    struct Case {
        int32_t v, c, s;
        const char* gain;
    };
    // The division comes last. For {3, 2, 0} the gain is 10 * 1.3^5 = 37.1, cut to 37; truncating
    // after each factor would go 13, 16, 20, 26, 33. A third level of 1 multiplies by 5000, so {2,
    // 1, 1} is 10 * 2.197 * 5000 = 109850.
    const Case cases[] = {
        {0, 0, 0, "10"}, {1, 0, 0, "13"},    {2, 0, 0, "16"},     {0, 1, 0, "13"},
        {3, 2, 0, "37"}, {0, 0, 1, "50000"}, {2, 1, 1, "109850"}, {-1, -3, -2, "10"},  // damaged levels count as 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Economy::VehicleGain(c.v, c.c, c.s).ToString(), c.gain) << c.v << "," << c.c << "," << c.s;
    }
}

TEST(EconomyFormulas, FarmIncomeIsAverageGainTimesThroughput) {
    const BigInteger fresh[] = {BigInteger(10)};
    // The slower side limits the income: min(0.187, 0.2) becomes 187 thousandths, and 10 * 187 /
    // 1000 = 1.87 is cut to 1.
    EXPECT_EQ(Economy::FarmIncome(Economy::SpawnRate(0), Economy::TollSpeedRate(0), 1, fresh), BigInteger(1));
    const BigInteger three[] = {BigInteger(10), BigInteger(13), BigInteger(16)};
    // min(1.2866411, 0.266 * 2) = 0.532 -> (39 * 532) / 3000 = 6
    EXPECT_EQ(Economy::FarmIncome(Economy::SpawnRate(5), Economy::TollSpeedRate(2), 2, three), BigInteger(6));
    EXPECT_EQ(Economy::FarmIncome(1.0f, 1.0f, 0, three), BigInteger(0));  // no lane, no income
    // An empty gain list has no average, so the result must be 0 and not a division by zero.
    EXPECT_EQ(Economy::FarmIncome(1.0f, 1.0f, 1, {}), BigInteger(0));
    // A rate too big for the integer throughput saturates instead of overflowing.
    EXPECT_EQ(Economy::FarmIncome(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), 1, fresh),
              BigInteger(10) * BigInteger(2147483647) / BigInteger(1000));
}

// The in-place arithmetic against the formulas multiplied out term by term,
// over every level the upgrade tables reach.
TEST(EconomyFormulas, InPlaceGainsAndIncomesMatchTheFormulasTermByTerm) {
    for (int32_t k = 0; k <= 70; ++k) {
        const float kf = static_cast<float>(k);
        // Float addition is not associative, so the grouping (first + second) + 0.15f is part of
        // the expected value. Level 0 gives 1/27 + 0 + 0.15 = 0.187037.
        const float first = std::pow(1.265f, kf) / 27.0f, second = (kf * 6.1f) / 30.0f;
        EXPECT_EQ(Economy::SpawnRate(k), (first + second) + 0.15f) << k;
    }
    for (int32_t s = 0; s <= 9; ++s)
        for (int32_t c = 0; c <= 30; c += 3) {
            std::vector<BigInteger> gains;
            // The list grows by one gain per pass, so at v it holds v + 1 gains. That is the count
            // the income is averaged over below.
            for (int32_t v = 0; v <= 12; ++v) {
                // All powers of 13, 10 and 5000 are multiplied out before the single division,
                // which makes this the exact quotient, truncated once.
                const BigInteger expected = BigInteger(10) * BigInteger::Pow(13, uint32_t(v)) *
                                            BigInteger::Pow(13, uint32_t(c)) * BigInteger::Pow(5000, uint32_t(s)) /
                                            (BigInteger::Pow(10, uint32_t(v)) * BigInteger::Pow(10, uint32_t(c)));
                ASSERT_EQ(Economy::VehicleGain(v, c, s), expected) << v << "," << c << "," << s;
                gains.push_back(expected);
                BigInteger total(0);
                for (const BigInteger& g : gains) total += g;
                // Spawn levels run at twice v, and the booth rate counts once per lane, here two.
                // This lets either side become the limit as v and c vary.
                const float rate = std::min(Economy::SpawnRate(v * 2), Economy::TollSpeedRate(c) * 2.0f);
                // The rate is cut to whole thousandths before it meets the big numbers, and the
                // sum is divided once by count * 1000. Dividing for the average first would lose
                // coins: 39 * 532 / 3000 is 6, but gains of 10 and 13 would already average to 11
                // instead of 11.5.
                const BigInteger expectedIncome =
                    total * BigInteger(static_cast<int32_t>(rate * 1000.0f)) / (BigInteger(v + 1) * BigInteger(1000));
                ASSERT_EQ(Economy::FarmIncome(Economy::SpawnRate(v * 2), Economy::TollSpeedRate(c), 2, gains),
                          expectedIncome)
                    << v << "," << c << "," << s;
            }
        }
}

TEST(EconomyFormulas, BoothTimingAndPicture) {
    // The duration is the reciprocal of the booth rate: 1 / 0.2 = 5.
    EXPECT_EQ(Economy::PaymentDuration(Economy::TollSpeedRate(0)), 5.0f);
    // The filling rate is the spawn rate per lane minus the booth rate. Here it is about -0.013,
    // so the booth keeps up; with two lanes below it is 0.643 - 0.266 = 0.377 and the queue grows.
    EXPECT_EQ(Economy::FillingRate(0.18703705f, 1, 0.2f), 0.18703705f - 0.2f);
    EXPECT_EQ(Economy::FillingRate(1.2866411f, 2, 0.266f), 1.2866411f / 2.0f - 0.266f);
    struct Case {
        int32_t tier, maxLevel, picture;
    };
    // The picture changes at tiers 7 and 14. A smaller maxLevel does not move these borders: tier
    // 20 with a maximum of 13 shows picture 1, the same as tier 13 of 20. Tiers beyond the maximum
    // or below zero stay within pictures 0 to 2.
    const Case cases[] = {{0, 20, 0},  {6, 20, 0},  {7, 20, 1},  {13, 20, 1}, {14, 20, 2},
                          {20, 20, 2}, {35, 20, 2}, {20, 13, 1}, {-4, 20, 0}};
    for (const Case& c : cases) EXPECT_EQ(Economy::BoothPicture(c.tier, c.maxLevel), c.picture) << c.tier;
}

TEST(EconomyFormulas, ExperienceThresholdsFollowFibonacci) {
    struct Case {
        int32_t level;
        int64_t timesBase;
    };
    // With F(1) = F(2) = 1, level n costs F(n + 1) times the base: level 10 gives F(11) = 89.
    // Level 1 is the exception, costing 2 like level 2 where the sequence would give 1. Levels 0
    // and -1 follow the sequence down to 1 and 0.
    const Case cases[] = {{1, 2},  {2, 2},   {3, 3},      {4, 5}, {5, 8}, {6, 13},
                          {8, 34}, {10, 89}, {20, 10946}, {0, 1}, {-1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Economy::NeededXP(c.level, 1000), BigInteger(c.timesBase) * BigInteger(1000)) << c.level;
    }
    EXPECT_EQ(Economy::NeededXP(3, 100), BigInteger(300));
    EXPECT_EQ(Economy::NeededXP(4, 100), BigInteger(500));
    // Far beyond 64 bits and still exact.
    EXPECT_EQ(Economy::NeededXP(200, 1).ToString().size(), 42u);
}

TEST(EconomyFormulas, CashInMultipliers) {
    struct Case {
        int32_t level;
        int32_t golden;
        float offer;
        int32_t credited;
    };
    // The multipliers stack: level 1 doubles, golden multiplies by its own value and a running
    // offer doubles, so {1, 2, 10} is 100 * 2 * 2 * 2 = 800. Only whether the offer is above zero
    // counts, not its size, hence the 0.01 case.
    const Case cases[] = {{1, 1, 0, 200}, {2, 1, 0, 100}, {1, 2, 10, 800}, {5, 2, 0, 200}, {5, 1, 0.01f, 200}};
    for (const Case& c : cases) {
        EXPECT_EQ(Economy::CashInAmount(BigInteger(100), BigInteger(c.golden), c.level, c.offer),
                  BigInteger(c.credited))
            << c.level << " " << c.golden << " " << c.offer;
    }
}

TEST(EconomyFormulas, OfflineEarningWindow) {
    const BigInteger income(7);
    struct Case {
        double seconds;
        bool popup;
        int64_t gain;
    };
    // Nothing is offered below 300 seconds. From there whole seconds are paid, so 300.9 still
    // gives 300 * 7 = 2100, and the time is capped at 172800 seconds, two days. Negative and NaN
    // durations must fall on the "no offer" side.
    const Case cases[] = {
        {299.0, false, 0},
        {299.99, false, 0},
        {300.0, true, 2100},
        {300.9, true, 2100},
        {3 * 86400.0, true, 172800 * 7},
        {-600.0, false, 0},
        {std::nan(""), false, 0},
    };
    for (const Case& c : cases) {
        const auto offer = Economy::ComputeOfflineEarning(c.seconds, income);
        EXPECT_EQ(offer.popup, c.popup) << c.seconds;
        EXPECT_EQ(offer.gain.has_value(), c.popup) << c.seconds;
        // The gain is an optional that is set exactly when the popup shows, and reading an empty
        // one is undefined behaviour.
        if (offer.gain) {
            EXPECT_EQ(*offer.gain, BigInteger(c.gain)) << c.seconds;
        }
    }
    // The time is long enough here; the zero income alone suppresses the popup.
    EXPECT_FALSE(Economy::ComputeOfflineEarning(1000.0, BigInteger(0)).popup);
}

TEST(EconomyFormulas, DisplayTexts) {
    // Captions put the amount right after the dollar sign, while income texts have a space between
    // them.
    EXPECT_EQ(Economy::UpgradeCaption(BigInteger(1500)), "$1.5K");
    EXPECT_EQ(Economy::UpgradeCaption(BigInteger(15)), "$15");
    EXPECT_EQ(Economy::IncomeText(BigInteger(1)), "$ 1/s");
    EXPECT_EQ(Economy::IncomeText(BigInteger(1234567)), "$ 1.23M/s");
}

namespace {

// Each test gets its own levels and an empty gain table, and leaves the
// economy detached again.
class UpgradeTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The gain table is static and outlives each test. Because AddVehicleGains keeps existing
        // entries, leftovers from an earlier test would show up as wrong gains.
        Upgrade::ClearVehicleGains();
        Upgrade::SetLevelSource(&levels);
    }
    void TearDown() override {
        // The levels belong to this fixture and are destroyed with it, so the static economy is
        // detached from them first.
        Upgrade::SetLevelSource(nullptr);
        Upgrade::ClearVehicleGains();
    }
    // Changes the stored level only. Gains already in the table keep their old values until
    // UpdateVehiculeGains is called.
    void SetLevel(int32_t farm, UpgradeType t, int32_t level) {
        levels.station(farm).upgrades[static_cast<size_t>(t)] = level;
    }
    UpgradeLevelTable levels;
};

}  // namespace

TEST_F(UpgradeTableTest, FreshStationEarnsOneCoinPerSecond) {
    Upgrade::AddVehicleGains();
    EXPECT_EQ(Upgrade::GetUnlockedVehicle(0), 1);
    EXPECT_EQ(Upgrade::GetVehicleGain(0, 0), BigInteger(10));
    EXPECT_EQ(Upgrade::GetSpawnRate(0), 0.18703705f);
    EXPECT_EQ(Upgrade::GetTollSpeedRate(0), 0.2f);
    EXPECT_EQ(Upgrade::GetUnlockedLanes(0), 1);
    EXPECT_EQ(Upgrade::GetFarmIncome(0), BigInteger(1));
    EXPECT_EQ(Upgrade::GetOfflineEarning(), BigInteger(1));
    // The arguments are vehicle kind, then station. A fresh player has one of each, so index 1 is
    // out of range in either position.
    EXPECT_THROW(Upgrade::GetVehicleGain(1, 0), std::out_of_range);
    EXPECT_THROW(Upgrade::GetVehicleGain(0, 1), std::out_of_range);
}

TEST_F(UpgradeTableTest, UpgradedStationIncome) {
    // Level 2 means three kinds, 0 to 2, with gains 10, 13 and 16. With two lanes this is the 39 *
    // 532 / 3000 = 6 case of the formula test above.
    SetLevel(0, UpgradeType::UnlockedVehicle, 2);
    SetLevel(0, UpgradeType::SpawnRate, 5);
    SetLevel(0, UpgradeType::TollTier, 2);
    // One entry per open lane: the size of the list is the lane count and each value is that
    // lane's level.
    levels.station(0).lanes = {2, 2};
    Upgrade::AddVehicleGains();
    EXPECT_EQ(Upgrade::GetFarmIncome(0), BigInteger(6));
    EXPECT_EQ(Upgrade::GetLaneLevel(0, 1), 2);
}

TEST_F(UpgradeTableTest, UnlockingAndUpgradesExtendOrRefreshOnlyWhatTheyShould) {
    levels.unlockedFarmCount = 2;
    SetLevel(0, UpgradeType::UnlockedVehicle, 1);
    Upgrade::AddVehicleGains();
    ASSERT_EQ(Upgrade::vehicleGains().size(), 2u);
    EXPECT_EQ(Upgrade::vehicleGains()[0].size(), 2u);
    EXPECT_EQ(Upgrade::vehicleGains()[1].size(), 1u);

    // A cash-rate level is bought on both stations, but only station 1 is refreshed.
    SetLevel(0, UpgradeType::CashRate, 1);
    SetLevel(1, UpgradeType::CashRate, 1);
    Upgrade::UpdateVehiculeGains(1);
    EXPECT_EQ(Upgrade::GetVehicleGain(0, 0), BigInteger(10));
    // 10 * 5000 * 1.3 = 65000, the new cash rate applied to station 1.
    EXPECT_EQ(Upgrade::GetVehicleGain(0, 1), BigInteger(65000));

    // A new vehicle kind on station 0: exactly one new entry, computed at the
    // current cash rate, older entries untouched.
    SetLevel(0, UpgradeType::UnlockedVehicle, 2);
    Upgrade::AddVehicleGains();
    ASSERT_EQ(Upgrade::vehicleGains()[0].size(), 3u);
    // Still 10, although cash-rate level 1 would now make it 13: adding a kind does not recompute
    // older entries.
    EXPECT_EQ(Upgrade::GetVehicleGain(0, 0), BigInteger(10));
    EXPECT_EQ(Upgrade::GetVehicleGain(1, 0), BigInteger(13));
    EXPECT_EQ(Upgrade::GetVehicleGain(2, 0), BigInteger(21));  // 10 * 1.3^3 = 21.97
    EXPECT_EQ(Upgrade::vehicleGains()[1].size(), 1u);

    // Unlocking station 2 appends its list only.
    levels.unlockedFarmCount = 3;
    Upgrade::AddVehicleGains();
    ASSERT_EQ(Upgrade::vehicleGains().size(), 3u);
    EXPECT_EQ(Upgrade::GetVehicleGain(0, 2), BigInteger(250000000));
    EXPECT_EQ(Upgrade::GetVehicleGain(0, 1), BigInteger(65000));
}

// The running totals give exactly Economy::FarmIncome of the gains, over
// the benchmark's upgrade states, and the table keeps them in step with a
// cash-rate refresh and new vehicle kinds.
TEST_F(UpgradeTableTest, IncomeFromRunningTotalsIsTheIncomeOfTheGains) {
    for (int station : {0, 4, 9})
        for (int cash : {0, 10, 20, 30}) {
            std::vector<BigInteger> gains, totals;
            for (int v = 0; v < 13; ++v) {
                // Gains at cash 0 and station 0 start 10, 13, 16, so the totals start 10, 23, 39.
                // The last of the first n totals is the sum of the first n gains, which is why
                // both calls below get spans of the same length.
                gains.push_back(Economy::VehicleGain(v, cash, station));
                totals.push_back(totals.empty() ? gains.back() : totals.back() + gains.back());
            }
            for (int kinds = 1; kinds <= 13; ++kinds)
                for (int spawn : {0, 5, 10, 20, 30})
                    for (int tier : {0, 5, 10, 20})
                        for (int lanes = 1; lanes <= 3; ++lanes) {
                            const float s = Economy::SpawnRate(spawn), t = Economy::TollSpeedRate(tier);
                            const auto n = static_cast<size_t>(kinds);
                            ASSERT_EQ(Upgrade::IncomeFromGainTotals(s, t, lanes, std::span(totals.data(), n)),
                                      Economy::FarmIncome(s, t, lanes, std::span(gains.data(), n)))
                                << station << " " << cash << " " << kinds << " " << spawn << " " << tier << " "
                                << lanes;
                        }
        }
    EXPECT_EQ(Upgrade::IncomeFromGainTotals(1.0f, 1.0f, 1, {}), BigInteger(0));

    // Recomputes the income from the single gains as the reference for the running totals. Call it
    // only after AddVehicleGains has caught up with the unlocked level, or the span would reach
    // past the end of the list.
    const auto tableIncome = [] {
        const auto& gains = Upgrade::vehicleGains()[0];
        return Economy::FarmIncome(Upgrade::GetSpawnRate(0), Upgrade::GetTollSpeedRate(0), Upgrade::GetUnlockedLanes(0),
                                   std::span(gains.data(), static_cast<size_t>(Upgrade::GetUnlockedVehicle(0))));
    };
    SetLevel(0, UpgradeType::UnlockedVehicle, 4);
    SetLevel(0, UpgradeType::SpawnRate, 20);
    SetLevel(0, UpgradeType::TollTier, 10);
    levels.station(0).lanes = {10, 6, 2};
    Upgrade::AddVehicleGains();
    EXPECT_EQ(Upgrade::GetFarmIncome(0), tableIncome());
    SetLevel(0, UpgradeType::CashRate, 12);
    // The refresh must rewrite the running totals along with the gains; stale totals would still
    // give the income of cash level 0.
    Upgrade::UpdateVehiculeGains(0);
    EXPECT_EQ(Upgrade::GetFarmIncome(0), tableIncome());
    SetLevel(0, UpgradeType::UnlockedVehicle, 9);
    Upgrade::AddVehicleGains();
    EXPECT_EQ(Upgrade::GetFarmIncome(0), tableIncome());
    // Two zero incomes would also compare equal, so this makes sure the comparisons above mean
    // something.
    EXPECT_GT(Upgrade::GetFarmIncome(0), BigInteger(0));
}

// Without a level source the economy falls back to one station at level 0, which earns 1.
TEST_F(UpgradeTableTest, DetachedEconomySeesAFreshPlayer) {
    Upgrade::SetLevelSource(nullptr);
    Upgrade::AddVehicleGains();
    EXPECT_EQ(Upgrade::vehicleGains().size(), 1u);
    EXPECT_EQ(Upgrade::GetOfflineEarning(), BigInteger(1));
}
