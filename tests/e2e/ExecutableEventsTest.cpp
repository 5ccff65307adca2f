// Headless runs of the tollway executable: its event log shows "game_start"
// reaching the targets its flags choose, and the ads demo's rewarded video
// goes Opened, Rewarded, Closed on the editor agent and over the simulated
// mediation network alike.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/TestSupport.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

struct RunResult {
    int exitCode = -1;
    std::string output;
    std::vector<nlohmann::json> events;  // events.jsonl, one object per line
};

class Executable : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tollway-e2e-exe-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A short headless run with the ads demo; the simulated networks answer
    // quickly so the video is over within the run.
    RunResult RunGame(const std::vector<std::string>& extra) {
        std::vector<std::string> args{"--headless",
                                      "--fixed-dt",
                                      "--seconds",
                                      "5",
                                      "--size",
                                      "72x128",
                                      "--region",
                                      "US",
                                      "--ads-demo",
                                      "--data-dir",
                                      (dir / "data").string(),
                                      "--set",
                                      "adSimInitDelaySeconds=0.2",
                                      "--set",
                                      "adSimLoadDelaySeconds=0.2",
                                      "--set",
                                      "adSimRewardedVideoSeconds=0.5",
                                      "--set",
                                      "adAutoCloseSeconds=0.5"};
        args.insert(args.end(), extra.begin(), extra.end());
        const testsupport::RunResult exe = testsupport::RunTollway(args, testsupport::RunOptions::Merged());
        RunResult run;
        run.exitCode = exe.exitCode;
        run.output = exe.out;
        std::ifstream events(dir / "data" / "events.jsonl");
        std::string line;
        while (std::getline(events, line)) {
            try {
                run.events.push_back(nlohmann::json::parse(line));
            } catch (const std::exception& e) {
                ADD_FAILURE() << "events.jsonl line is not JSON: " << line << " (" << e.what() << ")";
            }
        }
        return run;
    }

    static std::set<std::string> TargetsOf(const RunResult& run, const std::string& event) {
        std::set<std::string> out;
        for (const auto& e : run.events)
            if (e.value("event", "") == event) out.insert(e.value("target", ""));
        return out;
    }

    // Positions of the ads demo's event lines in the output.
    static std::vector<std::string> DemoEvents(const std::string& output) {
        std::vector<std::string> out;
        const std::string marker = "Ads demo: rewarded video event ";
        for (size_t at = output.find(marker); at != std::string::npos; at = output.find(marker, at + 1)) {
            const size_t start = at + marker.size();
            out.push_back(output.substr(start, output.find('\n', start) - start));
        }
        return out;
    }

    fs::path dir;
};

TEST_F(Executable, GameStartReachesTheTargetsOfItsFlags) {
    const RunResult run = RunGame({});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_FALSE(run.events.empty()) << run.output;
    for (const auto& e : run.events) {
        EXPECT_TRUE(e.contains("time") && e["time"].is_string()) << e.dump();
        EXPECT_TRUE(e.contains("params") && e["params"].is_object()) << e.dump();
        EXPECT_TRUE(e.contains("target") && e.contains("event")) << e.dump();
    }
    // Flags (engine, social, attribution, service) = (1,1,0,1); the shipped
    // configuration has the social network off, so social stays silent.
    EXPECT_EQ(TargetsOf(run, "game_start"), (std::set<std::string>{"engine", "service"}));
    // Quitting at the end of the run reports the session's end the same way.
    EXPECT_EQ(TargetsOf(run, "game_end"), (std::set<std::string>{"engine", "service"}));
    const auto time = run.events.front()["time"].get<std::string>();
    EXPECT_EQ(time.size(), 20u) << time;  // UTC, whole seconds: YYYY-MM-DDThh:mm:ssZ
    EXPECT_EQ(time.back(), 'Z') << time;
}

TEST_F(Executable, RewardedVideoOnEveryAgent) {
    struct Case {
        const char* agent;
        std::vector<std::string> options;
        std::vector<std::string> sdkLines;  // what the agent's own layer reports
    };
    const std::vector<Case> cases = {
        {"editor", {}, {}},
        {"mediation",
         {"--ad-agent", "mediation"},
         {"OnRewardedVideoShownEvent", "OnRewardedVideoReceivedRewardEvent", "OnRewardedVideoClosedEvent"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.agent);
        const RunResult run = RunGame(c.options);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find(std::string("requesting a rewarded video from the ") + c.agent + " agent"),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(DemoEvents(run.output), (std::vector<std::string>{"Opened", "Rewarded", "Closed"})) << run.output;
        size_t last = 0;
        for (const std::string& line : c.sdkLines) {
            const size_t at = run.output.find(line);
            ASSERT_NE(at, std::string::npos) << line << "\n" << run.output;
            EXPECT_GE(at, last) << line;
            last = at;
        }
    }
}

}  // namespace
}  // namespace e2e
