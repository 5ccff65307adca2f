// Two real executables on one data folder: the second start refuses with a
// message naming the first, which plays and saves on undisturbed; the save
// commands refuse to write under it; and a first copy killed with SIGKILL
// leaves a folder the next start opens.
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "data/SaveGraph.h"
#include "support/TestSupport.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::RunTollway;
using testsupport::TempDir;

// The game over `dir`, in the background, playing for a long time at a
// fixed frame (a save every 30 game seconds comes every second or so).
pid_t StartGame(const fs::path& dir) {
    std::vector<std::string> args{"--headless", "--fixed-step", "0.1",      "--seconds", "100000",     "--size",
                                  "72x128",     "--offline",    "--region", "US",        "--data-dir", dir.string()};
    return testsupport::SpawnTollway(args);
}

bool Running(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == 0;
}

void Kill(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
}

// Waits up to `seconds` of wall time for the condition.
template <class F>
bool WaitFor(F cond, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

struct Progress {
    int32_t level = 0;
    std::string xp;
};

std::optional<Progress> ReadProgress(const fs::path& save) {
    const std::string text = ReadFile(save);
    if (text.empty()) return std::nullopt;
    try {
        const Game::SavedDatas d = Game::SaveGraph::FromBytes(std::vector<uint8_t>(text.begin(), text.end()));
        return Progress{d.level, d.xp.ToString()};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

TEST(OneGamePerFolder, SecondStartRefusesWhileTheFirstPlaysOnAndAKilledOneLeavesNoLock) {
    TempDir dir("onegame");
    const fs::path save = dir / "product.sav";
    const pid_t first = StartGame(dir.path());
    ASSERT_GT(first, 0);
    struct Reaper {
        pid_t pid;
        ~Reaper() {
            if (pid > 0) Kill(pid);
        }
    } reaper{first};
    ASSERT_TRUE(WaitFor([&] { return ReadProgress(save).has_value(); }, 60)) << "the first copy never saved";
    const std::string logBefore = ReadFile(dir / "tollway.log");

    // The second start says who is there and stops before it touches anything.
    const auto second =
        RunTollway({"--headless", "--seconds", "1", "--offline", "--region", "US", "--data-dir", dir.str()});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_NE(second.err.find("another copy of Tollway (process " + std::to_string(first) +
                              ") is using the data folder '" + dir.str() + "'"),
              std::string::npos)
        << second.err;
    EXPECT_FALSE(fs::exists(dir / "tollway.log.prev")) << "the second start moved the first one's log aside";
    EXPECT_TRUE(ReadFile(dir / "tollway.log").starts_with(logBefore.substr(0, 40)));

    // Neither may the save commands write under it.
    const std::string json = RunTollway({"save", "dump", save.string()}).out;
    ASSERT_FALSE(json.empty());
    const fs::path jsonFile = dir / "save.json";
    { std::ofstream(jsonFile) << json; }
    const std::string saveBefore = ReadFile(save);
    const auto write = RunTollway({"save", "write", jsonFile.string(), save.string()});
    EXPECT_EQ(write.exitCode, 2);
    EXPECT_NE(write.err.find("another copy of Tollway"), std::string::npos) << write.err;
    EXPECT_FALSE(fs::exists(save.string() + ".tmp"));
    const fs::path copy = dir / "copy.sav";
    ASSERT_EQ(RunTollway({"save", "export", copy.string(), "--data-dir", dir.str()}).exitCode, 0)
        << "reading a running game's save is fine";
    const auto import = RunTollway({"save", "import", copy.string(), "--data-dir", dir.str()});
    EXPECT_EQ(import.exitCode, 2);
    EXPECT_NE(import.err.find("another copy of Tollway"), std::string::npos) << import.err;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".replaced-"), std::string::npos) << entry.path();

    // The first copy plays and saves on.
    EXPECT_TRUE(Running(first));
    EXPECT_TRUE(WaitFor([&] { return ReadFile(save) != saveBefore; }, 60)) << "the first copy stopped saving";
    EXPECT_TRUE(Running(first));

    // Killed without a chance to clean up: the next start opens the folder.
    Kill(first);
    reaper.pid = -1;
    const std::optional<Progress> atKill = ReadProgress(save);
    ASSERT_TRUE(atKill);
    const auto next = RunTollway(
        {"--headless", "--fixed-dt", "--seconds", "2", "--offline", "--region", "US", "--data-dir", dir.str()});
    EXPECT_EQ(next.exitCode, 0) << next.err;
    const std::optional<Progress> after = ReadProgress(save);
    ASSERT_TRUE(after);
    EXPECT_GE(after->level, atKill->level);
    // And with nobody there any more, the commands write again.
    EXPECT_EQ(RunTollway({"save", "import", copy.string(), "--data-dir", dir.str()}).exitCode, 0);
}

}  // namespace
}  // namespace e2e
