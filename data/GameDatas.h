// The player data: progress (SavedDatas, kept in the save file) and settings
// (PlayerPrefDatas, kept in the stored preferences). One instance lives for
// the whole run; every change goes through its operations, which mark the
// data changed so that the next save writes it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/BigInteger.h"
#include "data/BoosterType.h"
#include "data/Farm.h"
#include "data/Language.h"
#include "data/MissionData.h"
#include "data/MissionPackData.h"
#include "data/PlayerPrefDatas.h"
#include "data/SavedDatas.h"
#include "data/UpgradeLevels.h"
#include "data/UpgradeType.h"
#include "engine/core/Events.h"

namespace Game {

// What the player data needs from the running game. The application manager
// wires these to the configuration, the economy, the audio mixer of the game
// assets and the localization tables; tests wire their own. A hook left empty
// is skipped (a missing configuration value uses the default noted below).
struct GameDatasServices {
    std::function<void()> requestSave;                         // debounced save request
    std::function<void()> addVehicleGains;                     // economy: extend the gain tables
    std::function<int32_t()> maxFarmCount;                     // station records kept in the save; default 2
    std::function<int32_t()> getMaxFarmCount;                  // number of configured stations; default maxFarmCount
    std::function<int32_t(int32_t)> getFarmUnlockLevel;        // level needed to unlock station n; default: unreachable
    std::function<float(Boosters::BoosterType)> boosterTimer;  // seconds one activation adds; default 0
    std::function<void(std::string_view, float)> setMixerFloat;  // exposed mixer parameter, in dB
    std::function<std::string()> currentLanguage;                // localization: current language name
    std::function<bool(std::string_view)> hasLanguage;           // localization: language exists in the tables
    std::function<void(std::string_view)> setCurrentLanguage;    // localization: switch language
};

// It is also the economy's source of upgrade levels (Upgrade::SetLevelSource).
class GameDatas : public IUpgradeLevels {
public:
    // The records in their C#-style nested spelling, as the save file names them.
    using SavedDatas = Game::SavedDatas;
    using Farm = Game::Farm;
    using MissionPackData = Game::MissionPackData;
    using MissionData = Game::MissionData;
    using BoosterType = Boosters::BoosterType;
    using Language = Types::Language;
    using UpgradeType = Game::UpgradeType;

    static inline engine::Event<> onLoadComplete;
    static inline engine::Event<BoosterType> OnBoosterTimeIncreased;
    static inline engine::Event<BoosterType> OnBoosterEnd;

    GameDatas() = default;
    explicit GameDatas(GameDatasServices services) : m_services(std::move(services)) {}

    GameDatasServices& services() { return m_services; }

    // The records themselves, for tools, tests and display code that only reads.
    const SavedDatas& savedDatas() const { return m_savedDatas; }
    const PlayerPrefDatas& playerPrefDatas() const { return m_playerPrefDatas; }

    // ---- Properties: the getter returns the field, the setter stores and sets dirty ----
#define TOLLWAY_GAMEDATAS_PROPERTY(type, name, field) \
    type name() const { return m_savedDatas.field; }  \
    void name(type value) {                           \
        m_savedDatas.field = value;                   \
        dirty = true;                                 \
    }
    TOLLWAY_GAMEDATAS_PROPERTY(uint32_t, lastApplicationLaunchTime, lastApplicationLaunchTime)
    TOLLWAY_GAMEDATAS_PROPERTY(uint32_t, consecutiveDaysLaunches, consecutiveDaysLaunches)
    TOLLWAY_GAMEDATAS_PROPERTY(uint32_t, lastApplicationQuitTime, lastApplicationQuitTime)
    TOLLWAY_GAMEDATAS_PROPERTY(uint32_t, firstApplicationLaunchTime, firstApplicationLaunchTime)
    TOLLWAY_GAMEDATAS_PROPERTY(uint32_t, sessionCount, sessionCount)
    TOLLWAY_GAMEDATAS_PROPERTY(uint32_t, lifetimeCollect, lifetimeCollect)
    TOLLWAY_GAMEDATAS_PROPERTY(uint32_t, lifetimeRewardedShown, lifetimeRewardedShown)
    TOLLWAY_GAMEDATAS_PROPERTY(bool, haveGDPRConsent, GDPRConsent)
    TOLLWAY_GAMEDATAS_PROPERTY(float, jackpotProgress, jackpotProgress)
    TOLLWAY_GAMEDATAS_PROPERTY(float, distance, distance)
    TOLLWAY_GAMEDATAS_PROPERTY(float, moneyMultiplierRemainingTime, moneyMultiplierRemainingTime)
    TOLLWAY_GAMEDATAS_PROPERTY(int32_t, level, level)
    TOLLWAY_GAMEDATAS_PROPERTY(int32_t, selectedFarm, selectedFarm)
    TOLLWAY_GAMEDATAS_PROPERTY(int32_t, upgradeNumberSinceRV, upgradeNumberSinceRV)
    TOLLWAY_GAMEDATAS_PROPERTY(int32_t, rateboxShown, rateboxShown)
    TOLLWAY_GAMEDATAS_PROPERTY(bool, moneyMultiplierExtended, moneyMultiplierExtended)
    TOLLWAY_GAMEDATAS_PROPERTY(bool, isFirstJackpot, isFirstJackpot)
    TOLLWAY_GAMEDATAS_PROPERTY(bool, haveCompleteTutorial, haveCompleteTutorial)
    TOLLWAY_GAMEDATAS_PROPERTY(bool, haveCompleteMapScroll, haveCompleteMapScroll)
    TOLLWAY_GAMEDATAS_PROPERTY(bool, rvCount48sent, rvCount48sent)
    TOLLWAY_GAMEDATAS_PROPERTY(bool, rvCount72sent, rvCount72sent)
#undef TOLLWAY_GAMEDATAS_PROPERTY

    const core::BigInteger& coins() const { return m_savedDatas.coins; }
    void coins(core::BigInteger value) {
        m_savedDatas.coins = std::move(value);
        dirty = true;
    }
    const core::BigInteger& pendingCoins() const { return m_savedDatas.pendingCoins; }
    void pendingCoins(core::BigInteger value) {
        m_savedDatas.pendingCoins = std::move(value);
        dirty = true;
    }
    const core::BigInteger& wool() const { return m_savedDatas.wool; }
    void wool(core::BigInteger value) {
        m_savedDatas.wool = std::move(value);
        dirty = true;
    }
    const core::BigInteger& xp() const { return m_savedDatas.xp; }
    void xp(core::BigInteger value) {
        m_savedDatas.xp = std::move(value);
        dirty = true;
    }
    const core::BigInteger& nextJackpot() const { return m_savedDatas.nextJacpot; }
    void nextJackpot(core::BigInteger value) {
        m_savedDatas.nextJacpot = std::move(value);
        dirty = true;
    }

    const MissionPackData& currentMissionPack() const;
    void currentMissionPack(MissionPackData value);
    int32_t currentMissionPackNumber() const;
    void currentMissionPackNumber(int32_t value);  // starts a fresh pack with that number

    // Settings. The audio ones also drive the mixer; language switches the
    // localization tables.
    bool isSoundActive() const { return m_playerPrefDatas.soundActive; }
    void isSoundActive(bool value);
    float musicVolume() const { return m_playerPrefDatas.musicVolume; }
    void musicVolume(float value);
    float sfxVolume() const { return m_playerPrefDatas.sfxVolume; }
    void sfxVolume(float value);
    bool isVibrationActive() const { return m_playerPrefDatas.vibrationActive; }
    void isVibrationActive(bool value) {
        m_playerPrefDatas.vibrationActive = value;
        dirty = true;
    }
    bool enableOENotifications() const { return m_playerPrefDatas.enableOENotifications; }
    void enableOENotifications(bool value) {
        m_playerPrefDatas.enableOENotifications = value;
        dirty = true;
    }
    bool firstTimeOEPopup() const { return m_playerPrefDatas.firstTimeOEPopup; }
    void firstTimeOEPopup(bool value) {
        m_playerPrefDatas.firstTimeOEPopup = value;
        dirty = true;
    }
    Language language() const { return m_playerPrefDatas.language; }
    void language(Language value);

    // Set by every change; a save writes only while it is set.
    bool dirty = false;

    int32_t UnlockedFarmCount() const override;
    int32_t FarmCount() const;

    // ---- Stations, lanes and upgrades ----
    void UnlockFarm(int32_t farmIndex);
    void UnlockLane(int32_t laneIndex);  // on the selected station
    bool IsFarmUnlocked(int32_t farmIndex) const;
    bool IsFarmlLevelReached() const;
    bool IsNextFarmShown() const;
    void SetNextFarmShown();
    // Reads of a station or level that does not exist give 0 (logged), so a
    // bad index from a caller can never read outside the lists.
    int32_t GetUpgradeLevel(int32_t farmIndex, UpgradeType type) const override;
    int32_t GetLaneLevel(int32_t farmIndex, int32_t index) const override;
    int32_t GetLaneCount(int32_t farmIndex) const override;
    void IncreaseUpgradeLevel(int32_t farmIndex, UpgradeType type);

    // ---- Missions of the current pack (missionIndex 0..2) ----
    float GetMissionValue(int32_t missionIndex) const;
    void SetMissionValue(int32_t missionIndex, float value);
    bool GetMissionCompletion(int32_t missionIndex) const;
    void SetMissionCompletion(int32_t missionIndex, bool value);
    bool GetMissionClaim(int32_t missionIndex) const;
    void SetMissionClaim(int32_t missionIndex, bool value);

    // ---- Boosters ----
    void UpdateBoostersTime(float time);
    void IncreaseBoosterTime(BoosterType clickedBoosterType, float boostFactor);
    bool IsBoosterActive(BoosterType type) const;
    float BoosterRemainingTime(BoosterType type) const;

    // ---- Loading and saving ----
    void LoadDatas();
    void LoadSettings();
    // Writes the save file and the preferences when something changed.
    // Returns false when the save file could not be written (already logged).
    bool SaveDatas();

private:
    int32_t MaxFarmCount() const;
    void RequestSave() const;
    void SetMixer(std::string_view parameter, float decibels) const;
    Farm* FarmAt(int32_t farmIndex);
    const Farm* FarmAt(int32_t farmIndex) const;
    MissionPackData& MissionPack();
    MissionData* MissionAt(int32_t missionIndex);
    const MissionData* MissionAt(int32_t missionIndex) const;
    float* BoosterTimer(BoosterType type);

    GameDatasServices m_services;
    SavedDatas m_savedDatas;
    PlayerPrefDatas m_playerPrefDatas;
};

}  // namespace Game
