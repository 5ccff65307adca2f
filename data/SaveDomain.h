// What a loaded progress record may hold. A save is player-writable: every
// count, level, index, timer and amount read from it is brought into the
// range the game can use before anything is built from it, so no value in a
// file can make a table, a loop or a number grow beyond what the content has.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/SavedDatas.h"

namespace Game {

struct SaveDomain {
    // Stations kept in the record, and stations the configuration has
    // (unlocked stations and the selection stay among these).
    int32_t maxFarmCount = 2;
    int32_t stationCount = 2;

    static constexpr int32_t kMaxLevel = 100000;                 // experience curve stays small
    static constexpr float kMaxTimerSeconds = 7.0f * 24 * 3600;  // boosters and the money offer
    static constexpr uint32_t kMaxMoneyBits = 8192;              // far past any price or gain
    static constexpr int32_t kMaxMissionPack = 1000000;

    // Corrects `data` in place; returns one line per correction (field and
    // the value found), for the log. An untouched record gives none.
    std::vector<std::string> Apply(SavedDatas& data) const;
};

}  // namespace Game
