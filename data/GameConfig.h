// `GameConfig`: the tuning of the game, loaded from the content's
// "config.json" at start (application switches, interstitial pacing, stations,
// upgrade prices, booster and offer timers, jackpot table). A file that is
// missing, unreadable or invalid stops the start with a `ConfigError` naming
// the file and the field; the game never runs on half a configuration.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/BigInteger.h"
#include "data/UpgradeType.h"
#include "engine/core/Math.h"

namespace Game {

class GameDatas;

class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ApplicationConfig {
    std::string jsonID;  // replaced by the remote tuning file's id
    int32_t targetFrameRate = 60;
    bool enableRemoteSettings = false;
    bool enableAnalytics = false;
    bool enableAds = false;
    bool enableFacebook = false;
    bool enableOfflineEarning = false;
    // Whole seconds the splash stays up before it fades out.
    int32_t splashScreenDuration = 2;
};

struct AdsSettings {
    int32_t lifetimeCollectBeforeInterstitial = 1;
    float delayBetweenInterstitials = 0;  // seconds
    float delayFirstInterstitial = 0;     // seconds
    bool isFirstInterstitial = false;     // run-time only, never read from the file
};

struct FarmConfig {
    std::string stationBanner;  // image path under the content folder
    engine::Color stationBGColor;
    engine::Color gradientColor;
    int32_t unlockLevel = 1;
    int32_t baseUnlockCost = 0;        // mantissa of the unlock price
    int32_t unlockCostMultiplier = 0;  // power of ten of the unlock price
};

struct JackpotGain {
    int32_t chance = 0;  // weight in percent points
    int32_t multiplier = 1;
    std::string sprite;  // image path under the content folder
};

struct GameSettings {
    // Every station gets a record in the save at each load, so the count is
    // bounded well above any map the game draws.
    static constexpr int32_t kMaxFarmCountLimit = 100;

    int32_t baseXpToLevelUp = 1000;
    int32_t maxFarmCount = 2;
    std::vector<FarmConfig> farmConfigs;
    std::vector<int32_t> upgradeBaseCost;        // by UpgradeType
    std::vector<int32_t> upgradeCostMultiplier;  // by UpgradeType
    std::vector<float> boosterTimer;             // seconds, by BoosterType
    float limitedBoosterTimer = 0;
    float delayFirstLimitedBooster = 0;
    float delayBetweenLimitedBooster = 0;
    float delayFirstStrip = 0;
    float delayBetweenStrips = 0;
    float timeBetweenVips = 45;
    int32_t upgradeViaRewardedMinDelay = 5;
    int32_t upgradeViaRewardedPercentage = 10;
    bool navigationButtons = false;
    bool furyMode = false;
    bool useMissions = false;
    int32_t jackpotMode = 0;
    std::vector<JackpotGain> jackpotMultipliers;

    // The prize for `randValue` (0-99 drawn by the jackpot; 100 for the first
    // jackpot, which then gets the first prize).
    const JackpotGain& GetJackpotGain(int32_t randValue) const;
};

class GameConfig {
public:
    static constexpr std::string_view kFileName = "config.json";
    // The shipped file is a few tens of kilobytes; a larger one is refused unread.
    static constexpr uint64_t kMaxFileBytes = uint64_t{4} << 20;

    ApplicationConfig application;
    AdsSettings ads;
    GameSettings game;

    // The content's configuration file (engine::Paths::contentPath()).
    static GameConfig LoadFromContent();
    static GameConfig LoadFromFile(const std::string& path);
    // `fileName` names the source in error messages.
    static GameConfig Parse(std::string_view text, std::string_view fileName);
    static GameConfig FromJson(const nlohmann::json& document, std::string_view fileName);
    // The same rules the loader applies; throws ConfigError. Tools that take
    // overrides re-run it on the changed configuration.
    void Validate(std::string_view fileName) const;

    // Price of reaching `level` (at least 1) of `upgradeType` at `farmIndex`:
    // multiplier^(level - 1) * 10000^farmIndex * base.
    core::BigInteger GetUpgradeCost(UpgradeType upgradeType, int32_t level, int32_t farmIndex) const;
    core::BigInteger GetFarmCost(int32_t farmIndex) const;  // base * 10^multiplier
    int32_t GetFarmUnlockLevel(int32_t farmIndex) const;
    int32_t GetMaxFarmCount() const;
    // Whether the next locked station (index `unlockedFarmCount`) can be
    // bought by a player of `level` holding `coins`.
    bool IsFarmUnlockable(int32_t unlockedFarmCount, int32_t level, const core::BigInteger& coins) const;
    // The same for the running player (ApplicationManager::datas); false
    // without player data or when every configured station is unlocked.
    bool IsFarmUnlockable(const GameDatas& datas) const;
    const std::string& GetStationBanner(int32_t farmIndex) const;
    engine::Color GetStationBGColor(int32_t farmIndex) const;
    engine::Color GetStationGradientColor(int32_t farmIndex) const;

    // The engine has no remote-settings notification; the hook only records
    // whether it was asked for, and `OnRemoteSettingsUpdate` logs as before.
    void Inititialize();
    void OnRemoteSettingsUpdate() const;
    bool remoteSettingsHooked() const { return m_remoteSettingsHooked; }

private:
    const FarmConfig& farm(int32_t farmIndex) const;
    bool m_remoteSettingsHooked = false;
};

}  // namespace Game
