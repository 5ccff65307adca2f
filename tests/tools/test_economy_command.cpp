// `tollway economy`: runs the executable on JSON requests and checks the
// report, and that malformed requests are refused with exit code 2.
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/TestSupport.h"

using nlohmann::json;

namespace {

// Runs the executable from outside: Economy() writes a request into the test's own folder, starts
// the program on it and hands back the exit code and both output streams as a CommandRun. Tests of
// accepted requests assert exit code 0 before they parse the report, then compare its values;
// tests of refused ones search standard error for a fragment of the message. Requests that splice
// in kTuning have expectations worked out from its numbers, while StdinAndDefaults depends on the
// shipped content. The endless-input test calls RunTollway itself, because its inputs are not
// texts that Economy() could write.
struct CommandRun {
    // A program that did not exit normally also arrives here as -1, which matches neither the 0
    // nor the 2 the tests expect.
    int exitCode = -1;
    std::string out;
    std::string err;
};

class EconomyCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel test processes apart, the test name keeps tests within one
        // process apart.
        m_dir =
            std::filesystem::temp_directory_path() / ("tollway_economy_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
    }
    // GoogleTest calls this after a failed ASSERT too, so a test that returns early still has its
    // folder removed.
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    static std::string Slurp(const std::filesystem::path& p) {
        std::ifstream in(p);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // viaStdin: feed the request on standard input instead of --in.
    CommandRun Economy(const std::string& request, bool viaStdin = false) {
        const auto req = m_dir / "request.json";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the program starts reading it.
        std::ofstream(req) << request;
        testsupport::RunOptions options;
        std::vector<std::string> args{"economy"};
        // Either way the request comes from the same file. With --in, stdinFile stays unset and
        // the program's standard input is /dev/null.
        if (viaStdin)
            options.stdinFile = req;
        else
            args.insert(args.end(), {"--in", req.string()});
        const testsupport::RunResult run = testsupport::RunTollway(args, options);
        return CommandRun{run.exitCode, run.out, run.err};
    }

    std::filesystem::path m_dir;
};

// Tuning fixed by the request so the expectations do not move with the
// shipped content.
const char* kTuning = R"(
  "config": {
    "baseXpToLevelUp": 100,
    "upgradeBaseCost": [5, 10, 20, 40, 80],
    "upgradeCostMultiplier": [3, 2, 2, 4, 7],
    "farmConfigs": [
      {"unlockLevel": 1, "baseUnlockCost": 0, "unlockCostMultiplier": 0},
      {"unlockLevel": 5, "baseUnlockCost": 25, "unlockCostMultiplier": 6},
      {"unlockLevel": 7, "baseUnlockCost": 3, "unlockCostMultiplier": 9}
    ]
  })";

float AsFloat(const json& v) { return static_cast<float>(v.get<double>()); }

}  // namespace

TEST_F(EconomyCommandTest, ReportsStationsPlayerAndTables) {
    // kTuning is a bare "config" member without outer braces or a trailing comma, so each request
    // that uses it supplies the opening brace, the comma before the next member and the closing
    // brace.
    const std::string request = std::string("{") + kTuning + R"(,
      "player": {"level": 5, "coins": "25000000", "unlockedFarmCount": 2, "secondsAway": 300},
      "stations": [
        {"farmIndex": 0, "upgradeLevels": [2, 5, 2, 1, 0], "laneCount": 2},
        {"farmIndex": 1, "upgradeLevels": [0, 0, 0, 0, 0]}
      ],
      "xpLevels": [1, 3],
      "amounts": [{"value": "1999"}, {"value": "12345", "significantNumbers": 4, "decimalCount": 3}]
    })";
    const CommandRun r = Economy(request);
    // Must stop the test here: parsing the output of a failed run would throw and hide the
    // program's own message.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json a = json::parse(r.out);

    // Fatal, because indexing a const json array past its end is undefined behaviour in
    // nlohmann::json.
    ASSERT_EQ(a["stations"].size(), 2u);
    const json& s0 = a["stations"][0];
    EXPECT_EQ(s0["farmIndex"], 0);
    EXPECT_EQ(AsFloat(s0["spawnRate"]), 1.2866411f);
    EXPECT_EQ(AsFloat(s0["tollSpeedRate"]), 2 * 0.033f + 0.2f);
    EXPECT_EQ(AsFloat(s0["paymentDuration"]), 1.0f / (2 * 0.033f + 0.2f));
    // The spawn rate is shared between the station's two lanes before the toll speed is taken off:
    // about 0.643 - 0.266 = 0.377.
    EXPECT_EQ(AsFloat(s0["fillingRate"]), 1.2866411f / 2.0f - (2 * 0.033f + 0.2f));
    EXPECT_EQ(s0["boothPicture"], 0);
    EXPECT_EQ(s0["gains"], json::parse(R"(["10", "13", "16"])"));
    EXPECT_EQ(s0["income"], "6");
    EXPECT_EQ(s0["incomeText"], "$ 6/s");
    // Each cost is the base cost times the multiplier raised to the current level: 5 * 3^2 = 45,
    // 10 * 2^5 = 320, 20 * 2^2 = 80, 40 * 4^1 = 160, 80 * 7^0 = 80. The array comparison also
    // fixes the order of the entries.
    const json expectedNext = json::parse(R"([
      {"type": "UnlockedVehicle", "cost": "45", "caption": "$45"},
      {"type": "SpawnRate", "cost": "320", "caption": "$320"},
      {"type": "TollTier", "cost": "80", "caption": "$80"},
      {"type": "UnlockedLanes", "cost": "160", "caption": "$160"},
      {"type": "CashRate", "cost": "80", "caption": "$80"}
    ])");
    EXPECT_EQ(s0["nextUpgrade"], expectedNext);

    const json& s1 = a["stations"][1];
    EXPECT_EQ(s1["gains"], json::parse(R"(["50000"])"));
    EXPECT_EQ(s1["income"], "9350");  // 50000 * 187 / 1000
    EXPECT_EQ(s1["incomeText"], "$ 9.35K/s");
    EXPECT_EQ(s1["nextUpgrade"][0]["cost"], "50000");
    EXPECT_EQ(s1["nextUpgrade"][0]["caption"], "$50K");

    // The sum of both stations, 6 + 9350.
    EXPECT_EQ(a["totalIncome"], "9356");
    // 9356 per second for 300 seconds is 2806800. 300 is also the shortest absence tested that
    // raises the popup; 299 does not, see OfflineOfferWindowAndLastStation.
    EXPECT_EQ(a["offline"], json::parse(R"({"popup": true, "gain": "2806800"})"));
    // The multiplier acts as a power of ten here: 3 * 10^9. The player's level 5 is below the
    // required 7, so the station is not unlockable.
    EXPECT_EQ(a["nextFarm"],
              json::parse(R"({"index": 2, "cost": "3000000000", "unlockLevel": 7, "unlockable": false})"));
    // xpLevels is an inclusive range, so [1, 3] yields three rows. Levels 1 and 2 need the same
    // 200.
    EXPECT_EQ(a["xpTable"], json::parse(R"([
      {"level": 1, "xpMax": "200", "xpMaxText": "200"},
      {"level": 2, "xpMax": "200", "xpMaxText": "200"},
      {"level": 3, "xpMax": "300", "xpMaxText": "300"}
    ])"));
    // Digits are cut, not rounded: 1999 rounded to two decimals would read 2.00K, and 12345 keeps
    // four digits as 12.34K.
    EXPECT_EQ(a["amounts"], json::parse(R"([{"text": "1.99K"}, {"text": "12.34K"}])"));
}

TEST_F(EconomyCommandTest, StdinAndDefaults) {
    // Nothing but one station: a fresh player on the shipped content.
    const CommandRun r = Economy(R"({"stations": [{"farmIndex": 0}]})", true);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json a = json::parse(r.out);
    // These figures follow the shipped tuning and have to be updated when it changes the first
    // station's starting rates.
    EXPECT_EQ(AsFloat(a["stations"][0]["spawnRate"]), 0.18703705f);
    EXPECT_EQ(AsFloat(a["stations"][0]["tollSpeedRate"]), 0.2f);
    EXPECT_EQ(a["stations"][0]["income"], "1");
    EXPECT_EQ(a["totalIncome"], "1");
    // Without secondsAway there is no offline offer at all, unlike a short absence, which gives an
    // object with popup false.
    EXPECT_TRUE(a["offline"].is_null());
    EXPECT_EQ(a["nextFarm"]["index"], 1);
    EXPECT_EQ(a["xpTable"], json::array());
}

TEST_F(EconomyCommandTest, OfflineOfferWindowAndLastStation) {
    struct Case {
        double seconds;
        const char* offline;
    };
    // The request lists no stations, yet the unlocked one still earns 1 per second: 48 * 3600 =
    // 172800, although 259200 seconds have passed.
    const Case cases[] = {
        {299, R"({"popup": false, "gain": null})"},
        {259200, R"({"popup": true, "gain": "172800"})"},  // three days pay 48 hours
    };
    for (const Case& c : cases) {
        // std::to_string writes a double with six decimals, such as 299.000000, so the command has
        // to accept a fractional number here.
        const CommandRun r =
            Economy(std::string("{") + kTuning + R"(, "player": {"unlockedFarmCount": 1, "secondsAway": )" +
                    std::to_string(c.seconds) + "}}");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(json::parse(r.out)["offline"], json::parse(c.offline)) << c.seconds;
    }
    // kTuning defines three stations; with all three unlocked none is left to offer.
    const CommandRun all = Economy(std::string("{") + kTuning + R"(, "player": {"unlockedFarmCount": 3}})");
    ASSERT_EQ(all.exitCode, 0) << all.err;
    EXPECT_TRUE(json::parse(all.out)["nextFarm"].is_null());
}

TEST_F(EconomyCommandTest, MalformedRequestsExitTwoNamingTheField) {
    struct Case {
        const char* request;
        const char* field;
    };
    // The path names the element where the rule breaks: for a duplicate farmIndex the second
    // station, for the falling range [5, 2] its second number. A station must also lie within
    // unlockedFarmCount, so index 1 is refused when the count is 1.
    const Case cases[] = {
        {R"({"stations": [{"farmIndex": 0, "upgradeLevels": [1, 2, 3]}]})", "stations[0].upgradeLevels"},
        {R"({"stations": [{"farmIndex": 0, "upgradeLevels": [1, 2, "3", 4, 5]}]})", "stations[0].upgradeLevels[2]"},
        {R"({"stations": [{"upgradeLevels": [0, 0, 0, 0, 0]}]})", "stations[0].farmIndex"},
        {R"({"stations": [{"farmIndex": 99}]})", "stations[0].farmIndex"},
        {R"({"stations": [{"farmIndex": 0}, {"farmIndex": 0}]})", "stations[1].farmIndex"},
        {R"({"stations": [{"farmIndex": 1}], "player": {"unlockedFarmCount": 1}})", "stations[0].farmIndex"},
        {R"({"stations": [{"farmIndex": 0, "laneCount": 0}]})", "stations[0].laneCount"},
        {R"({"player": {"coins": 1.5}})", "player.coins"},
        {R"({"player": {"coins": "12abc"}})", "player.coins"},
        {R"({"player": {"level": 0}})", "player.level"},
        {R"({"player": {"secondsAway": "long"}})", "player.secondsAway"},
        {R"({"config": {"upgradeBaseCost": [1, 2, 3, 4]}})", "config.upgradeBaseCost"},
        {R"({"config": {"upgradeCostMultiplier": [2, 2, 2, 2, 0]}})", "config.upgradeCostMultiplier[4]"},
        {R"({"config": {"farmConfigs": [{"unlockLevel": "one"}]}})", "config.farmConfigs[0].unlockLevel"},
        {R"({"xpLevels": [5, 2]})", "xpLevels[1]"},
        {R"({"amounts": [{"value": "10", "significantNumbers": 12}]})", "amounts[0].significantNumbers"},
        {R"({"stations": [], "levels": 3})", "levels"},
        {R"([1, 2])", "expected an object"},
        {R"({"stations": )", "request"},
    };
    for (const Case& c : cases) {
        const CommandRun r = Economy(c.request);
        EXPECT_EQ(r.exitCode, 2) << c.request;
        // A refused request must leave standard output empty, so a caller reading the report never
        // sees part of one.
        EXPECT_TRUE(r.out.empty()) << c.request;
        EXPECT_NE(r.err.find(c.field), std::string::npos) << c.request << " -> " << r.err;
    }
}

namespace {

// Requests that never end or are not files: refused at once by name, on
// --in and on standard input, instead of reading until memory runs out.
TEST_F(EconomyCommandTest, EndlessOrHostileRequestsAreRefused) {
    // Opening a FIFO for reading blocks until a writer appears, and none does here, so a command
    // that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo((m_dir / "fifo").c_str(), 0600), 0);
    // 2 << 20 is 2097152 bytes of spaces. Blanks alone are no valid JSON either, so the expected
    // "too large" message shows that size was the ground for refusal.
    std::ofstream(m_dir / "huge.json") << std::string(2u << 20, ' ');
    // The expected messages tell the two routes apart: /dev/zero given to --in is turned down for
    // its file type, while on standard input it is turned down for exceeding a size.
    struct Case {
        std::vector<std::string> args;
        std::optional<std::filesystem::path> stdinFile;
        const char* message;
    } cases[] = {
        {{"economy", "--in", "/dev/zero"}, std::nullopt, "not a regular file"},
        {{"economy", "--in", (m_dir / "fifo").string()}, std::nullopt, "not a regular file"},
        {{"economy", "--in", m_dir.string()}, std::nullopt, "not a regular file"},
        {{"economy", "--in", (m_dir / "huge.json").string()}, std::nullopt, "too large"},
        {{"economy"}, std::filesystem::path("/dev/zero"), "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        testsupport::RunOptions options;
        options.stdinFile = c.stdinFile;
        const testsupport::RunResult run = testsupport::RunTollway(c.args, options);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.empty());
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

}  // namespace
