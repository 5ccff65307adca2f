// The player's progress record, the save file's root object. Members are in
// the order the file records them; their names are the file's member names.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/BigInteger.h"
#include "data/Farm.h"
#include "data/MissionPackData.h"

namespace Game {

struct SavedDatas {
    static constexpr std::string_view FILENAME = "product.sav";

    uint32_t lastApplicationLaunchTime = 0;
    uint32_t consecutiveDaysLaunches = 0;
    uint32_t lastApplicationQuitTime = 0;
    uint32_t firstApplicationLaunchTime = 0;
    uint32_t sessionCount = 0;
    uint32_t lifetimeCollect = 0;
    uint32_t lifetimeRewardedShown = 0;
    bool GDPRConsent = false;
    int32_t rateboxShown = 0;
    core::BigInteger coins;
    core::BigInteger pendingCoins;
    core::BigInteger wool;
    core::BigInteger xp;
    core::BigInteger nextJacpot;
    // Absent only in files of versions before mission packs; the migration
    // puts a fresh pack there.
    std::optional<MissionPackData> currentMissionPack = MissionPackData{};
    float jackpotProgress = 0.0f;
    int32_t level = 1;
    int32_t stage = 1;
    int32_t world = 1;
    int32_t upgradeNumberSinceRV = 0;
    float distance = 0.0f;
    bool moneyMultiplierExtended = false;
    // A new player's first spin pays the top prize; a loaded save keeps
    // whatever it stored.
    bool isFirstJackpot = true;
    int32_t selectedFarm = 0;
    // Absent in files of the single-station layout; the migration tells the
    // two apart, so "absent" and "empty" are different states here.
    std::optional<std::vector<int32_t>> unlockedFarms = std::vector<int32_t>{};
    std::vector<int32_t> unlockedLanes;  // single-station layout, kept as read
    bool haveCompleteTutorial = false;
    bool haveCompleteMapScroll = false;
    std::vector<int32_t> upgrades;     // single-station layout, moved into station 0 at load
    std::vector<float> bonusesTimers;  // by BoosterType
    float moneyMultiplierRemainingTime = 0.0f;
    std::optional<std::vector<Farm>> Farms = std::vector<Farm>{};
    bool rvCount48sent = false;
    bool rvCount72sent = false;

    friend bool operator==(const SavedDatas&, const SavedDatas&) = default;

    // ---- Loading and saving of the record (class-wide) ----

    // False until the first load has finished; saves before that write nothing,
    // so a default record can never overwrite the player's file.
    static inline bool s_dataLoaded = false;
    // Set when the save file exists but could not be read: nothing is written
    // over it for the rest of the run.
    static inline bool s_readOnly = false;

    // Full path of the save file in the persistent data folder.
    static std::string FilePath();

    // Reads the save file (or starts from defaults), applies the migration and
    // marks the data loaded. A corrupt file is moved aside, never deleted; a
    // file that cannot be read at all is left alone and the run saves nothing.
    // `stationCount` is the number of configured stations (0: maxFarmCount).
    static SavedDatas LoadDatas(int32_t maxFarmCount, int32_t stationCount = 0);

    // Writes the record to the save file once the first load has finished.
    // Returns false (after logging why) when the write failed; the previous
    // file is then still in place. Returns true when nothing had to be written.
    static bool SaveDatas(const SavedDatas& data);

    // Repairs a loaded or new record: station list, legacy single-station
    // upgrades, booster timers, level, unlocked stations, mission pack; then
    // brings every value into the game's ranges (SaveDomain), logging each
    // correction.
    static void UpdateSaveDatas(SavedDatas& data, int32_t maxFarmCount, int32_t stationCount = 0);

    // Cloud-save hooks. No cloud store exists: loading answers at once with
    // no record, saving does nothing.
    static void LoadCloudDatas(const std::function<void(std::optional<SavedDatas>)>& callback);
    static void SaveCloudDatas(const SavedDatas& data);
};

}  // namespace Game
