// Starts of the real executable that must fail loudly or hold up: a missing
// content folder or a broken configuration ends the process with a non-zero
// code and the reason; a save holding absurd levels and amounts starts,
// plays and is written back in the game's ranges.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/SaveGraph.h"
#include "data/UpgradeType.h"
#include "scenes/templates/Templates.h"
#include "support/TestSupport.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// A content folder that is the shipped one except for config.json.
fs::path ContentWithConfig(const fs::path& at, const std::string* config) {
    fs::create_directories(at);
    for (const auto& entry : fs::directory_iterator(TOLLWAY_CONTENT_DIR)) {
        if (entry.path().filename() == "config.json") continue;
        fs::create_symlink(entry.path(), at / entry.path().filename());
    }
    if (config) std::ofstream(at / "config.json") << *config;
    return at;
}

std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(HostileStart, AGameThatCannotStartExitsNonZeroWithTheReason) {
    testsupport::TempDir dir("start");
    std::ifstream shippedIn(fs::path(TOLLWAY_CONTENT_DIR) / "config.json");
    nlohmann::json shipped = nlohmann::json::parse(shippedIn);
    nlohmann::json tooManyStations = shipped;
    tooManyStations["game"]["maxFarmCount"] = 2147483647;
    const std::string notJson = "{\"application\": {";
    const std::string bounded = tooManyStations.dump();

    struct Case {
        const char* name;
        fs::path content;
        const char* reason;
    };
    const Case cases[] = {
        {"no content folder", dir / "nowhere", "cannot open the configuration file"},
        {"config without its file", ContentWithConfig(dir / "noconfig", nullptr), "cannot open the configuration file"},
        {"config that is not JSON", ContentWithConfig(dir / "notjson", &notJson), "not valid JSON"},
        {"too many station records", ContentWithConfig(dir / "stations", &bounded), "game.maxFarmCount"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::RunResult run = testsupport::RunTollway(
            {"--headless", "--fixed-dt", "--seconds", "1", "--size", "72x128", "--content-dir", c.content.string(),
             "--data-dir", (dir / ("data-" + std::string(c.name))).string()},
            testsupport::RunOptions::Merged());
        EXPECT_NE(run.exitCode, 0) << run.out;
        EXPECT_NE(run.out.find("The game cannot start"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(c.reason), std::string::npos) << run.out;
    }
}

// A vehicle level from a single bit flip, negative money and impossible
// stations: the start takes as long as any other and the next save holds
// the corrected values.
TEST(HostileStart, ASaveWithAbsurdValuesStartsAndIsWrittenBackInRange) {
    REQUIRE_FIXTURES();
    testsupport::TempDir dir("hostile-save");
    const fs::path data = dir / "data";
    fs::create_directories(data);
    Game::SavedDatas d = Game::SaveGraph::FromBytes(ReadAll(testsupport::NrbfFixture("saved_midgame.nrbf")));
    for (Game::Farm& f : *d.Farms) f.upgrades = {1048590, 2147483647, 100000, 1000000, 2147483647};
    (*d.Farms)[0].unlockedLanes.assign(1000, 2147483647);
    d.coins = core::BigInteger(-5000);
    d.pendingCoins = core::BigInteger(-1);
    d.unlockedFarms = std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    d.bonusesTimers = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 1e38f};
    {
        const std::vector<uint8_t> bytes = Game::SaveGraph::ToBytes(d);
        std::ofstream(data / "product.sav", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const testsupport::RunResult run = testsupport::RunTollway(
        {"--headless", "--fixed-dt", "--seconds", "3", "--size", "72x128", "--offline", "--data-dir", data.string()},
        testsupport::RunOptions::Merged());
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("Farms[0].upgrades[UnlockedVehicle] 1048590 brought to 7"), std::string::npos) << run.out;

    const Game::SavedDatas after = Game::SaveGraph::FromBytes(ReadAll(data / "product.sav"));
    ASSERT_TRUE(after.Farms && after.unlockedFarms);
    ASSERT_GE(after.Farms->size(), d.Farms->size());
    for (size_t i = 0; i < after.Farms->size(); ++i) {
        const Game::Farm& f = (*after.Farms)[i];
        if (i < d.Farms->size()) {
            EXPECT_EQ(f.upgrades, (std::vector<int32_t>{7, 100, 100, 9, 100}));
        }
        EXPECT_LE(f.unlockedLanes.size(), 10u);
        for (int32_t lane : f.unlockedLanes) EXPECT_LE(lane, 100);
    }
    EXPECT_LE(after.unlockedFarms->size(), 6u);
    EXPECT_GE(after.coins.Sign(), 0);
    EXPECT_GE(after.pendingCoins.Sign(), 0);
    for (float t : after.bonusesTimers) EXPECT_TRUE(std::isfinite(t));
}

// The ranges a save is brought into are the content's: as many vehicle kinds
// as are drawn.
TEST(HostileStart, SaveRangesMatchTheContent) {
    EXPECT_EQ(Game::MaxUpgradeLevel(Game::UpgradeType::UnlockedVehicle) + 1, scenes::templates::VehicleKindCount());
}

}  // namespace
}  // namespace e2e
