// Bringing a loaded progress record into the game's ranges.
#include "data/SaveDomain.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "data/BoosterType.h"
#include "data/SaveGraph.h"
#include "data/UpgradeType.h"

namespace Game {

namespace {

// Brings the fields of a loaded record into range in place and collects a line of text for each
// correction. SaveDomain::Apply walks the record and hands fields to the helpers of Corrections,
// which work out the permitted value, note a difference and store the result. A list gets its
// final length before its entries are visited, so the indexing that follows stays inside it.
// unlockedFarms is settled before selectedFarm, because the corrected list's length bounds the
// selection.
class Corrections {
public:
    std::vector<std::string> lines;

    template <class T>
    void Note(const std::string& field, const T& found, const T& now) {
        std::ostringstream text;
        text << field << " " << found << " brought to " << now;
        lines.push_back(text.str());
    }

    // min must not exceed max, or std::clamp is undefined; Apply keeps its station counts at 1 or
    // more so that a bound like stations - 1 cannot fall below 0.
    void Int(const std::string& field, int32_t& value, int32_t min, int32_t max) {
        const int32_t fixed = std::clamp(value, min, max);
        if (fixed != value) Note(field, value, fixed);
        value = fixed;
    }

    // NaN and infinities read as `fallback`; finite values are clamped.
    void Float(const std::string& field, float& value, float min, float max, float fallback = 0.0f) {
        // Finiteness is tested first because std::clamp would hand a NaN back unchanged. An
        // infinity also takes the fallback, not the nearest bound: an infinite jackpotProgress
        // becomes 0, not 1.
        const float fixed = std::isfinite(value) ? std::clamp(value, min, max) : fallback;
        if (!(fixed == value)) Note(field, value, fixed);
        value = fixed;
    }

    void Money(const std::string& field, core::BigInteger& value, bool mayBeNegative = false) {
        // A negative amount becomes 0 whatever its size, unless the caller allows it; the size
        // test below covers what is left.
        if (value.Sign() < 0 && !mayBeNegative) {
            Note(field, std::string("a negative amount"), std::string("0"));
            value = core::BigInteger(0);
        } else if (mpz_sizeinbase(value.mpz().get_mpz_t(), 2) > SaveDomain::kMaxMoneyBits) {
            Note(field, "an amount of " + std::to_string(mpz_sizeinbase(value.mpz().get_mpz_t(), 2)) + " bits",
                 "2^" + std::to_string(SaveDomain::kMaxMoneyBits) + " - 1");
            // The largest number with kMaxMoneyBits binary digits, so a capped amount passes the
            // size test at the next load. With 3 bits it would be 8 - 1 = 7.
            const core::BigInteger cap = (core::BigInteger(1) << SaveDomain::kMaxMoneyBits) - core::BigInteger(1);
            // The size test ignores the sign, so a huge negative amount can arrive here too and is
            // capped at the same distance below zero.
            value = value.Sign() < 0 ? core::BigInteger(0) - cap : cap;
        }
    }

    // Surplus entries are dropped from the end and missing ones become copies of fill; equal min
    // and max force an exact length.
    template <class T>
    void Size(const std::string& field, std::vector<T>& list, size_t min, size_t max, const T& fill) {
        const size_t fixed = std::clamp(list.size(), min, max);
        if (fixed != list.size()) Note(field + " count", list.size(), fixed);
        list.resize(fixed, fill);
    }
};

}  // namespace

std::vector<std::string> SaveDomain::Apply(SavedDatas& d) const {
    Corrections c;
    const int32_t records = std::max(1, maxFarmCount);
    // At least one station and no more than there are records: 5 stations with 2 records count as
    // 2, and 0 stations count as 1.
    const int32_t stations = std::clamp(stationCount, 1, records);

    c.Int("level", d.level, 1, kMaxLevel);
    c.Int("stage", d.stage, 0, kMaxLevel);
    c.Int("world", d.world, 0, kMaxLevel);
    c.Int("rateboxShown", d.rateboxShown, 0, kMaxLevel);
    c.Int("upgradeNumberSinceRV", d.upgradeNumberSinceRV, 0, kMaxLevel);
    c.Money("coins", d.coins);
    c.Money("pendingCoins", d.pendingCoins);
    c.Money("wool", d.wool, true);  // kept as read: nothing shows or spends it
    c.Money("xp", d.xp);
    c.Money("nextJacpot", d.nextJacpot);
    c.Float("jackpotProgress", d.jackpotProgress, 0.0f, 1.0f);
    c.Float("distance", d.distance, 0.0f, std::numeric_limits<float>::max());
    // A timer that ran out is a little below zero, and that is fine: only the
    // size and finiteness of a timer can hurt.
    c.Float("moneyMultiplierRemainingTime", d.moneyMultiplierRemainingTime, -kMaxTimerSeconds, kMaxTimerSeconds);

    c.Size("bonusesTimers", d.bonusesTimers, static_cast<size_t>(Boosters::kBoosterTypeCount),
           static_cast<size_t>(Boosters::kBoosterTypeCount), 0.0f);
    for (size_t i = 0; i < d.bonusesTimers.size(); ++i)
        c.Float("bonusesTimers[" + std::to_string(i) + "]", d.bonusesTimers[i], -kMaxTimerSeconds, kMaxTimerSeconds);

    if (d.currentMissionPack) {
        c.Int("currentMissionPack.index", d.currentMissionPack->index, 0, kMaxMissionPack);
        for (size_t i = 0; i < d.currentMissionPack->missions.size(); ++i) {
            c.Float("currentMissionPack.missions[" + std::to_string(i) + "].value",
                    d.currentMissionPack->missions[i].value, 0.0f, std::numeric_limits<float>::max());
        }
    }

    // Stations are unlocked in order and counted by the list's length, so
    // the list is always 0, 1, ... k-1 among the configured stations.
    if (d.unlockedFarms) {
        // Only the number of distinct, in-range entries matters, not which they are. With two
        // stations, {1, 1, 7} leaves one valid entry and becomes {0}.
        std::vector<int32_t> valid;
        for (int32_t f : *d.unlockedFarms) {
            if (f >= 0 && f < stations && std::find(valid.begin(), valid.end(), f) == valid.end()) valid.push_back(f);
        }
        std::vector<int32_t> fixed;
        // At least the first station stays unlocked, so an empty list becomes {0}.
        for (int32_t f = 0; f < std::max<int32_t>(1, static_cast<int32_t>(valid.size())); ++f) fixed.push_back(f);
        if (fixed != *d.unlockedFarms) {
            c.lines.push_back("unlockedFarms (" + std::to_string(d.unlockedFarms->size()) +
                              " entries) brought to the first " + std::to_string(fixed.size()) + " stations");
            *d.unlockedFarms = std::move(fixed);
        }
        // Uses the corrected list, whose length is at least 1, so the upper bound is not negative.
        c.Int("selectedFarm", d.selectedFarm, 0, static_cast<int32_t>(d.unlockedFarms->size()) - 1);
    } else {
        c.Int("selectedFarm", d.selectedFarm, 0, stations - 1);
    }

    // The single-station layout's lanes are kept as read, but never more of
    // them than a station has room for.
    const int32_t maxLanes = MaxUpgradeLevel(UpgradeType::UnlockedLanes) + 1;
    const int32_t maxLaneLevel = MaxUpgradeLevel(UpgradeType::TollTier);
    c.Size("unlockedLanes", d.unlockedLanes, 0, static_cast<size_t>(maxLanes), 0);
    for (size_t l = 0; l < d.unlockedLanes.size(); ++l)
        c.Int("unlockedLanes[" + std::to_string(l) + "]", d.unlockedLanes[l], 0, maxLaneLevel);

    if (d.Farms) {
        // A file from a version with more stations keeps its extra records
        // (as many as the reader takes); only the configured ones are played.
        c.Size("Farms", *d.Farms, static_cast<size_t>(records),
               std::max(static_cast<size_t>(records), SaveGraph::kMaxFarmsRead), Farm{});
        for (size_t s = 0; s < d.Farms->size(); ++s) {
            Farm& farm = (*d.Farms)[s];
            const std::string where = "Farms[" + std::to_string(s) + "]";
            // The exact length is set first, since the next loop indexes this list by upgrade
            // type.
            c.Size(where + ".upgrades", farm.upgrades, static_cast<size_t>(kUpgradeTypeCount),
                   static_cast<size_t>(kUpgradeTypeCount), 0);
            for (UpgradeType t : kAllUpgradeTypes) {
                c.Int(where + ".upgrades[" + std::string(UpgradeTypeName(t)) + "]",
                      farm.upgrades[static_cast<size_t>(t)], 0, MaxUpgradeLevel(t));
            }
            // A station has at least one lane; an empty list gets one at level 0.
            c.Size(where + ".unlockedLanes", farm.unlockedLanes, 1, static_cast<size_t>(maxLanes), 0);
            for (size_t l = 0; l < farm.unlockedLanes.size(); ++l)
                c.Int(where + ".unlockedLanes[" + std::to_string(l) + "]", farm.unlockedLanes[l], 0, maxLaneLevel);
        }
    }
    return c.lines;
}

}  // namespace Game
