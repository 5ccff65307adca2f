// Economy formulas (see Economy.h). Float results depend on the exact order of
// operations below; keep every intermediate a float.
#include "game/Economy.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/MathHelper.h"

namespace Game {

namespace {

// Turns levels into rates, prices and payouts, keeping no player state. Rates are floats, while
// money is in big integers so that it cannot overflow. FarmIncome joins the two: it takes the
// rates through IncomeRatePerThousand as whole thousandths, so its own arithmetic stays exact
// until one final truncating division.
uint32_t NonNegative(int32_t level) { return level < 0 ? 0u : static_cast<uint32_t>(level); }

}  // namespace

float Economy::TollSpeedRate(int32_t tollTier) {
    const float scaled = static_cast<float>(tollTier) * 0.033f;
    return scaled + 0.2f;
}

float Economy::SpawnRate(int32_t spawnRateLevel) {
    const float k = static_cast<float>(spawnRateLevel);
    // The powers of the level range, computed once by the same call.
    static const auto kPowers = [] {
        std::array<float, 64> p{};
        for (size_t i = 0; i < p.size(); ++i) p[i] = std::pow(1.265f, static_cast<float>(i));
        return p;
    }();
    // Levels 0 to 63 come from the table; others, negative ones included, call pow directly. Level
    // 10 gives about 0.389 + 2.033 + 0.15 = 2.57 vehicles per second.
    const float power = spawnRateLevel >= 0 && static_cast<size_t>(spawnRateLevel) < kPowers.size()
                            ? kPowers[static_cast<size_t>(spawnRateLevel)]
                            : std::pow(1.265f, k);
    const float first = power / 27.0f;
    const float linear = k * 6.1f;
    const float second = linear / 30.0f;
    const float sum = first + second;
    return sum + 0.15f;
}

core::BigInteger Economy::VehicleGain(int32_t vehicleLevel, int32_t cashRate, int32_t farmIndex) {
    const uint32_t v = NonNegative(vehicleLevel);
    const uint32_t c = NonNegative(cashRate);
    const uint32_t s = NonNegative(farmIndex);
    // 10 * 13^(v+c) * 5000^s / 10^(v+c) in two buffers: the same quotient as
    // multiplying the powers out one by one, without the temporaries.
    const unsigned long n = static_cast<unsigned long>(v) + c;
    mpz_class num, den;
    mpz_ui_pow_ui(num.get_mpz_t(), 13, n);
    mpz_ui_pow_ui(den.get_mpz_t(), 5000, s);
    // den only lends its buffer to 5000^s here; it must be multiplied in before the next power
    // overwrites it with the real divisor.
    num *= den;
    num *= 10;
    mpz_ui_pow_ui(den.get_mpz_t(), 10, n);
    // Rounding happens once, at the end: v = 1, c = 1, s = 0 gives 10 * 169 / 100 = 16.9, so 16.
    mpz_tdiv_q(num.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t());
    return core::BigInteger(num);
}

int32_t Economy::IncomeRatePerThousand(float spawnRate, float tollSpeedRate, int32_t laneCount) {
    const float served = tollSpeedRate * static_cast<float>(laneCount);
    // The scarcer side limits income: 1.5 arrivals against 4 lanes at 0.5 (2 served) gives 1500
    // thousandths.
    const float rate = std::min(spawnRate, served);
    const float perThousand = rate * 1000.0f;
    // Truncation toward zero; a rate beyond int32 cannot come from the
    // formulas' level ranges but must not be undefined behaviour either.
    if (perThousand >= 2147483647.0f) return 2147483647;
    // Negative and NaN rates fail this test and return 0, so FarmIncome can cast the result to
    // unsigned.
    if (perThousand > 0.0f) return static_cast<int32_t>(perThousand);
    return 0;
}

core::BigInteger Economy::FarmIncome(float spawnRate, float tollSpeedRate, int32_t laneCount,
                                     std::span<const core::BigInteger> gains) {
    if (gains.empty()) return core::BigInteger(0);
    // One accumulator per thread keeps its limbs from call to call.
    thread_local mpz_class total;
    // The accumulator still holds the previous call's result and must be cleared first.
    total = 0;
    for (const core::BigInteger& g : gains) mpz_add(total.get_mpz_t(), total.get_mpz_t(), g.mpz().get_mpz_t());
    const int32_t r = IncomeRatePerThousand(spawnRate, tollSpeedRate, laneCount);
    const auto kinds = static_cast<unsigned long>(static_cast<int32_t>(gains.size()));
    mpz_mul_ui(total.get_mpz_t(), total.get_mpz_t(), static_cast<unsigned long>(r));
    // Averaging and undoing the thousandths share one division: gains 10 and 13 at rate 1500 give
    // 34500 / 2000, so 17.
    mpz_tdiv_q_ui(total.get_mpz_t(), total.get_mpz_t(), kinds * 1000ul);
    return core::BigInteger(total);
}

// Tier 0 pays at 0.2 per second, so one payment takes 5 seconds.
float Economy::PaymentDuration(float tollSpeedRate) { return 1.0f / tollSpeedRate; }

float Economy::FillingRate(float spawnRate, int32_t laneCount, float tollSpeedRate) {
    const float perLane = spawnRate / static_cast<float>(laneCount);
    return perLane - tollSpeedRate;
}

int32_t Economy::BoothPicture(int32_t tollTier, int32_t maxLevel) {
    const int32_t t = std::min(maxLevel, tollTier);
    // Tiers 0 to 6 give picture 0, 7 to 13 give 1; with the default cap, 14 and above give 2.
    // Negative tiers count as 0.
    return std::max(0, t) / kTiersPerBoothPicture;
}

core::BigInteger Economy::NeededXP(int32_t level, int32_t baseXpToLevelUp) {
    const core::BigInteger base(baseXpToLevelUp);
    // Handled apart so that the sum below never asks for the term before level 0.
    if (level <= 0) return MathHelper::Fibonnaci(level) * base;
    return MathHelper::Fibonnaci(level) * base + MathHelper::Fibonnaci(level - 1) * base;
}

core::BigInteger Economy::CashInAmount(const core::BigInteger& value, const core::BigInteger& gainMultiplier,
                                       int32_t level, float moneyMultiplierRemainingTime) {
    // The factors stack: value 10 with multiplier 3 on level 1 during the offer credits 10 * 3 * 2
    // * 2 = 120.
    const core::BigInteger levelFactor(level < 2 ? 2 : 1);
    const core::BigInteger offerFactor(moneyMultiplierRemainingTime > 0.0f ? 2 : 1);
    return value * gainMultiplier * levelFactor * offerFactor;
}

Economy::OfflineEarning Economy::ComputeOfflineEarning(double secondsAway, const core::BigInteger& incomePerSecond) {
    OfflineEarning result;
    if (!(secondsAway >= static_cast<double>(kMinOfflineSeconds))) return result;  // also NaN
    // Capping before the int32 cast keeps any long absence in range: 200000 s counts as 172800,
    // and 300.9 s as 300.
    const double capped = std::min(std::trunc(secondsAway), static_cast<double>(kMaxOfflineSeconds));
    const core::BigInteger gain = core::BigInteger(static_cast<int32_t>(capped)) * incomePerSecond;
    // Without income there is nothing to offer, so the popup stays closed and gain stays unset.
    if (gain.Sign() > 0) {
        result.popup = true;
        result.gain = gain;
    }
    return result;
}

std::string Economy::UpgradeCaption(const core::BigInteger& cost) {
    return "$" + MathHelper::ConvertToEngineeringNotation(cost, 3, 3);
}

std::string Economy::IncomeText(const core::BigInteger& incomePerSecond) {
    return "$ " + MathHelper::ConvertToEngineeringNotation(incomePerSecond, 3, 3) + "/s";
}

}  // namespace Game
