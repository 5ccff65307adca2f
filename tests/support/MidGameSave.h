// The mid-game player record the tests and the benchmarks share: 87 sessions
// in, level 42, five stations with lanes and upgrades, a mission pack half
// done, boosters running and money of 20 to 41 digits. The reference peer
// works on the same record, so the save benchmarks read as its figures.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/BigInteger.h"
#include "data/SavedDatas.h"

namespace testsupport {

inline Game::SavedDatas MidGameSave() {
    using core::BigInteger;
    Game::SavedDatas d;
    d.lastApplicationLaunchTime = 1767225600;
    d.consecutiveDaysLaunches = 12;
    d.lastApplicationQuitTime = 1767229200;
    d.firstApplicationLaunchTime = 1764547200;
    d.sessionCount = 87;
    d.lifetimeCollect = 412;
    d.lifetimeRewardedShown = 63;
    d.GDPRConsent = true;
    d.rateboxShown = 1;
    d.coins = BigInteger::Parse("13579246801357924680135792468013579246801");
    d.pendingCoins = BigInteger::Parse("246813579024681357902468135790");
    d.xp = BigInteger::Parse("1122334455667788990011");
    d.nextJacpot = BigInteger::Parse("9876543210987654321098765432109876543");
    d.jackpotProgress = 0.62f;
    d.level = 42;
    d.upgradeNumberSinceRV = 7;
    d.selectedFarm = 4;
    d.haveCompleteTutorial = true;
    d.haveCompleteMapScroll = true;
    d.moneyMultiplierRemainingTime = 412.5f;
    d.rvCount48sent = true;
    d.currentMissionPack = Game::MissionPackData{14, {{{37.f, true, true}, {12.5f, true, false}, {3.f, false, false}}}};
    d.bonusesTimers = {95.5f, 37.25f, 120.f};
    d.unlockedFarms.emplace();
    d.Farms.emplace();
    for (int i = 0; i < 5; ++i) {
        d.unlockedFarms->push_back(i);
        // Upgrades {vehicle, spawn, tier, lanes, cash}; lane 0 at the tier,
        // each further lane four tiers lower.
        Game::Farm f;
        const int tier = 20 + i;
        f.upgrades = {12 - i, 30 + 2 * i, tier, 2, 25 - i};
        f.unlockedLanes = {tier, std::max(0, tier - 4), std::max(0, tier - 8)};
        f.nextFarmShown = i < 4;
        d.Farms->push_back(f);
    }
    return d;
}

}  // namespace testsupport
