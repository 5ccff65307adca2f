// Game configuration: the shipped content, price and prize functions, and the
// loader's refusal of broken files.
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/GameConfig.h"
#include "engine/core/Log.h"

using Game::ConfigError;
using Game::GameConfig;
using Game::UpgradeType;
using nlohmann::json;

namespace {

// Smallest valid configuration; each error case breaks one thing in it.
json MinimalConfig() {
    // Each call parses a new document, so a case can edit its copy without touching the next one.
    // The two stations differ on purpose: one has a six-digit colour and a three-number gradient,
    // the other an eight-digit colour and a four-number gradient. The three chances add up to 100,
    // and fields that have a default in code are left out so that the tests can see those
    // defaults.
    return json::parse(R"({
      "application": {},
      "ads": {},
      "game": {
        "maxFarmCount": 2,
        "farmConfigs": [
          {"stationBanner": "a.png", "stationBGColor": "#112233", "gradientColor": [0.5, 0.5, 0.5],
           "unlockLevel": 1, "baseUnlockCost": 0, "unlockCostMultiplier": 0},
          {"stationBanner": "b.png", "stationBGColor": "#11223380", "gradientColor": [0, 0, 1, 0.5],
           "unlockLevel": 5, "baseUnlockCost": 25, "unlockCostMultiplier": 6}
        ],
        "upgradeBaseCost": [5, 10, 20, 40, 80],
        "upgradeCostMultiplier": [3, 2, 2, 4, 7],
        "boosterTimer": [30, 60, 15],
        "limitedBoosterTimer": 10,
        "delayFirstLimitedBooster": 60,
        "delayBetweenLimitedBooster": 180,
        "delayFirstStrip": 90,
        "delayBetweenStrips": 300,
        "jackpotMultipliers": [
          {"chance": 50, "multiplier": 2, "sprite": "x2.png"},
          {"chance": 30, "multiplier": 3, "sprite": "x3.png"},
          {"chance": 20, "multiplier": 5, "sprite": "x5.png"}
        ]
      }
    })");
}

// The second argument is the name that the loader puts in its messages; no file of that name is
// opened.
GameConfig Minimal() { return GameConfig::FromJson(MinimalConfig(), "test.json"); }

}  // namespace

// Runs the real content file through the same loader as the game. LoadFromFile throws on a broken
// file, so an edit to the content that breaks a loader rule fails here first.
TEST(GameConfigContent, ShippedFileLoadsAndIsConsistent) {
    const GameConfig config = GameConfig::LoadFromFile(std::string(TOLLWAY_CONTENT_DIR) + "/config.json");
    const auto& g = config.game;
    EXPECT_GE(config.GetMaxFarmCount(), 6);
    EXPECT_EQ(g.maxFarmCount, config.GetMaxFarmCount());
    EXPECT_EQ(g.boosterTimer.size(), 3u);
    // Station 0 is owned from the start and free; later stations need higher
    // levels and cost more, in order.
    EXPECT_EQ(config.GetFarmUnlockLevel(0), 1);
    // The loop starts at 1 because each station is compared with the one before it. Both
    // comparisons are strict, so two stations with the same level or the same price fail too.
    for (int32_t s = 1; s < config.GetMaxFarmCount(); ++s) {
        EXPECT_GT(config.GetFarmUnlockLevel(s), config.GetFarmUnlockLevel(s - 1)) << s;
        EXPECT_GT(config.GetFarmCost(s), config.GetFarmCost(s - 1)) << s;
    }
    // One vehicle of the fresh first station pays 10, doubled on level 1: the
    // cheapest first upgrade must be within a vehicle or two.
    core::BigInteger cheapest = config.GetUpgradeCost(UpgradeType::UnlockedVehicle, 1, 0);
    // The price of one type is only a starting value; the loop lowers it to the smallest
    // first-level price over all upgrade types on station 0.
    for (UpgradeType t : Game::kAllUpgradeTypes) cheapest = std::min(cheapest, config.GetUpgradeCost(t, 1, 0));
    // A vehicle pays 10 doubled, which is 20, so 40 is the income of two vehicles.
    EXPECT_LE(cheapest, core::BigInteger(40));
}

// The price is base * multiplier^(level - 1) * 10000^station, with base and multiplier picked by
// upgrade type. Raising any table entry in MinimalConfig changes the expected prices below.
TEST(GameConfigPrices, UpgradeCostFollowsBaseMultiplierAndStation) {
    const GameConfig config = Minimal();
    struct Case {
        int32_t type, level, farm;
        const char* price;
    };
    // Type 0 has base 5 and multiplier 3: level 4 gives 5 * 3^3 = 135, and on station 1 that
    // becomes 135 * 10000 = 1350000. Level 0 gives 5 like level 1, so the exponent does not go
    // below zero. Station 2 is priced although the configuration has only two stations, because
    // this price uses the station number and not its record.
    const Case cases[] = {
        {0, 1, 0, "5"},
        {0, 4, 0, "135"},
        {0, 4, 1, "1350000"},
        {4, 1, 0, "80"},
        {4, 3, 2, "392000000000"},  // 7^2 * 10000^2 * 80
        {9, 3, 2, "392000000000"},  // past the last entry: the last entry of both tables
        {0, 0, 0, "5"},             // below the first level prices as the first level
    };
    // Prices are compared as decimal text, since the larger ones do not fit in 32 bits and the
    // text is easy to read in a failure.
    for (const Case& c : cases) {
        EXPECT_EQ(config.GetUpgradeCost(static_cast<UpgradeType>(c.type), c.level, c.farm).ToString(), c.price)
            << c.type << "," << c.level << "," << c.farm;
    }
}

// The station's unlockCostMultiplier acts as a power of ten: station 1 costs 25 * 10^6 = 25000000,
// while the base of 0 keeps station 0 free.
TEST(GameConfigPrices, FarmCostAndUnlockability) {
    const GameConfig config = Minimal();
    EXPECT_EQ(config.GetFarmCost(1).ToString(), "25000000");
    EXPECT_EQ(config.GetFarmCost(0).ToString(), "0");
    EXPECT_EQ(config.GetFarmUnlockLevel(1), 5);
    struct Case {
        int32_t level;
        const char* coins;
        bool unlockable;
    };
    // Both conditions must hold, and both limits are inclusive. Level 4 fails with forty times the
    // price in hand, and at level 5 a single missing coin is enough to fail.
    const Case cases[] = {
        {4, "1000000000", false},  // below the level whatever the coins
        {5, "25000000", true},     // at the level, coins exactly the price
        {5, "24999999", false},
        {9, "30000000", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(config.IsFarmUnlockable(1, c.level, core::BigInteger::Parse(c.coins)), c.unlockable)
            << c.level << " " << c.coins;
    }
    // Two stations are configured, so 2 is the first index without a record. Here it throws,
    // unlike GetUpgradeCost, which accepts the same station number.
    EXPECT_THROW(config.GetFarmCost(2), std::out_of_range);
}

// Covers values that the loader converts or fills in: colour text becomes four floats between 0
// and 1, and a short gradient is completed.
TEST(GameConfigPrices, StationLooksAndDefaults) {
    const GameConfig config = Minimal();
    EXPECT_EQ(config.GetStationBanner(1), "b.png");
    const engine::Color bg = config.GetStationBGColor(1);
    // Each pair of hex digits is divided by 255: 0x11 is 17, about 0.067, and the fourth pair 0x80
    // is 128, about 0.502, which becomes the alpha.
    EXPECT_FLOAT_EQ(bg.r, 0x11 / 255.0f);
    EXPECT_FLOAT_EQ(bg.a, 0x80 / 255.0f);
    EXPECT_EQ(config.GetStationGradientColor(1), engine::Color(0, 0, 1, 0.5f));
    // Station 0 lists three gradient numbers, so alpha takes the value 1, fully opaque.
    EXPECT_EQ(config.GetStationGradientColor(0), engine::Color(0.5f, 0.5f, 0.5f, 1));
    // Fields with a default in code keep it when the file leaves them out.
    EXPECT_EQ(config.application.targetFrameRate, 60);
    // The "ads" object is empty in MinimalConfig but present. Its fields may be left out, whereas
    // leaving out the object itself is refused, as the "missing record" case shows.
    EXPECT_EQ(config.ads.lifetimeCollectBeforeInterstitial, 1);
    EXPECT_EQ(config.game.baseXpToLevelUp, 1000);
    EXPECT_FLOAT_EQ(config.game.timeBetweenVips, 45);
    EXPECT_EQ(config.game.upgradeViaRewardedMinDelay, 5);
    EXPECT_EQ(config.game.upgradeViaRewardedPercentage, 10);
}

// The draw adds up the chances in table order and takes the first prize whose running sum is above
// the number. Reordering the table therefore changes which numbers win which prize.
TEST(GameConfigJackpot, DrawWalksTheChances) {
    const GameConfig config = Minimal();
    struct Case {
        int32_t rand;
        int32_t multiplier;
    };
    // Running sums are 50, 80 and 100: 0 to 49 gives 2, 50 to 79 gives 3 and 80 to 99 gives 5. The
    // numbers 100 and -1 lie outside the draw's range and both give the first prize.
    const Case cases[] = {{0, 2}, {49, 2}, {50, 3}, {79, 3}, {80, 5}, {99, 5}, {100, 2}, {-1, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(config.game.GetJackpotGain(c.rand).multiplier, c.multiplier) << c.rand;
    }
}

// A table whose chances do not add up to 100 still starts the game: the draw
// keeps its rule (the rest goes to the first prize) and a warning names the sum.
TEST(GameConfigJackpot, TableOffAHundredPlaysByTheDrawRuleWithAWarning) {
    struct Case {
        int32_t third;  // chances 50, 30 and this
        const char* sum;
        std::vector<std::pair<int32_t, int32_t>> draws;  // rand -> multiplier
    };
    // With a sum of 90 the last prize covers 80 to 89, and 90 onwards goes to the first prize.
    // With a sum of 110 the last prize covers 80 to 109, so an ordinary draw below 100 never
    // reaches the leftover rule.
    const Case cases[] = {
        {10, "add up to 90", {{85, 5}, {89, 5}, {90, 2}, {99, 2}, {100, 2}}},
        {30, "add up to 110", {{80, 5}, {99, 5}, {100, 5}, {109, 5}, {110, 2}}},
    };
    for (const Case& c : cases) {
        json doc = MinimalConfig();
        doc["game"]["jackpotMultipliers"][2]["chance"] = c.third;
        std::vector<std::string> warnings;
        // The sink holds a reference to the local list of warnings, so it must be gone before that
        // list is destroyed at the end of the loop body.
        const engine::log::SinkId sink = engine::log::AddSink([&](engine::log::Level level, std::string_view text) {
            if (level == engine::log::Level::Warning) warnings.emplace_back(text);
        });
        const GameConfig config = GameConfig::FromJson(doc, "test.json");
        // Removed before the first ASSERT, because a failing ASSERT leaves the function at once
        // and would keep a sink that points to a dead list.
        engine::log::RemoveSink(sink);
        // Exactly one warning is expected per load; the ASSERT also protects the warnings[0] reads
        // that follow.
        ASSERT_EQ(warnings.size(), 1u) << c.sum;
        EXPECT_NE(warnings[0].find(c.sum), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("game.jackpotMultipliers"), std::string::npos) << warnings[0];
        for (const auto& [rand, multiplier] : c.draws)
            EXPECT_EQ(config.game.GetJackpotGain(rand).multiplier, multiplier) << c.sum << ", draw " << rand;
    }
}

TEST(GameConfigErrors, BrokenFilesNameFileAndField) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; each changes the
        // document it is given.
        void (*breakIt)(json&);
        const char* field;  // must appear in the message
    };
    // Each entry breaks one rule. 3000000000 is above the int32 maximum of 2147483647. Adding a
    // sixth base cost leaves five multipliers, and the message then names the multiplier table.
    // With two stations, maxFarmCount must be at least 2, and 101 is already too many. The unknown
    // "timeBetweenVip" is one letter short of a real field, so a misspelt name is an error and not
    // a silent default.
    const Case cases[] = {
        {"wrong type", [](json& j) { j["game"]["baseXpToLevelUp"] = "many"; }, "game.baseXpToLevelUp"},
        {"fraction for an integer", [](json& j) { j["game"]["jackpotMode"] = 1.5; }, "game.jackpotMode"},
        {"int32 overflow", [](json& j) { j["game"]["upgradeBaseCost"][2] = 3000000000LL; }, "game.upgradeBaseCost[2]"},
        {"missing table", [](json& j) { j["game"].erase("jackpotMultipliers"); }, "game.jackpotMultipliers"},
        {"missing record", [](json& j) { j.erase("ads"); }, "ads"},
        {"missing content timer", [](json& j) { j["game"].erase("delayBetweenStrips"); }, "game.delayBetweenStrips"},
        {"upgrade table short", [](json& j) { j["game"]["upgradeBaseCost"].erase(4); }, "game.upgradeBaseCost"},
        {"multiplier table shorter", [](json& j) { j["game"]["upgradeBaseCost"].push_back(1); },
         "game.upgradeCostMultiplier"},
        {"zero multiplier", [](json& j) { j["game"]["upgradeCostMultiplier"][1] = 0; },
         "game.upgradeCostMultiplier[1]"},
        {"booster table short", [](json& j) { j["game"]["boosterTimer"].erase(2); }, "game.boosterTimer"},
        {"negative timer", [](json& j) { j["game"]["limitedBoosterTimer"] = -1; }, "game.limitedBoosterTimer"},
        {"no stations", [](json& j) { j["game"]["farmConfigs"] = json::array(); }, "game.farmConfigs"},
        {"bad colour", [](json& j) { j["game"]["farmConfigs"][1]["stationBGColor"] = "#12"; },
         "game.farmConfigs[1].stationBGColor"},
        {"station field missing", [](json& j) { j["game"]["farmConfigs"][0].erase("unlockLevel"); },
         "game.farmConfigs[0].unlockLevel"},
        {"fewer save records than stations", [](json& j) { j["game"]["maxFarmCount"] = 1; }, "game.maxFarmCount"},
        // Every station gets a save record at each load: 2^31-1 of them would be gigabytes.
        {"save records past the bound", [](json& j) { j["game"]["maxFarmCount"] = 2147483647; }, "game.maxFarmCount"},
        {"one save record too many", [](json& j) { j["game"]["maxFarmCount"] = 101; }, "game.maxFarmCount"},
        {"unknown field", [](json& j) { j["game"]["timeBetweenVip"] = 30; }, "game.timeBetweenVip"},
        {"percentage above 100", [](json& j) { j["game"]["upgradeViaRewardedPercentage"] = 150; },
         "game.upgradeViaRewardedPercentage"},
        {"root not an object", [](json& j) { j = json::array(); }, "test.json"},
    };
    for (const Case& c : cases) {
        // A new document per case keeps one breakage from hiding behind an earlier one.
        json doc = MinimalConfig();
        c.breakIt(doc);
        // A try block is used instead of EXPECT_THROW because the text of the error is checked as
        // well. Another exception type is not caught here and fails the test.
        try {
            GameConfig::FromJson(doc, "test.json");
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const ConfigError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("test.json"), std::string::npos) << c.name << ": " << message;
            // The full path with its index is looked up, so a message that names just the table
            // does not pass for a broken entry such as game.upgradeBaseCost[2].
            EXPECT_NE(message.find(c.field), std::string::npos) << c.name << ": " << message;
        }
    }
}

TEST(GameConfigErrors, MissingAndUnparsableFiles) {
    // The process id in the folder name keeps test processes that run at the same time out of each
    // other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("tollway_config_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string missing = (dir / "none.json").string();
    const std::string broken = (dir / "broken.json").string();
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // loader opens the file. The two open braces make the parser run into the end of the input.
    std::ofstream(broken) << "{\"application\": {";
    // "none.json" is never created. A missing configuration is an error like an unparsable one,
    // and both messages must carry the full path.
    for (const std::string& path : {missing, broken}) {
        try {
            GameConfig::LoadFromFile(path);
            ADD_FAILURE() << path << ": accepted";
        } catch (const ConfigError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    std::filesystem::remove_all(dir);
}
