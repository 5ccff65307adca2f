// The real executable killed with SIGKILL at random moments: while it loads,
// while it plays and while it saves. After every kill the save must load,
// no copy may have been moved aside as unreadable, progress must never go
// back, and a run that played longer than the save interval must have a
// save no older than that interval (plus the debounce) at the moment of the
// kill. Each player has its own data folder; a short fixed frame makes a
// round cover many seconds of play.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <random>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "core/BigInteger.h"
#include "data/SaveGraph.h"
#include "support/TestSupport.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kFrameSeconds = 0.1;     // game seconds per frame
constexpr double kSaveInterval = 30.0;    // game seconds between saves while data changed
constexpr double kDebounceSeconds = 1.0;  // a requested save is written this much later
constexpr int kPlayers = 4;
constexpr int kRoundsPerThread = 52;  // 208 kills in all

struct Progress {
    int32_t level = 0;
    core::BigInteger xp;
    core::BigInteger money;  // coins and pending coins

    // Level-ups trade experience for a level; money only grows without taps.
    bool NotBelow(const Progress& o) const {
        if (level != o.level) return level > o.level;
        return xp >= o.xp && money >= o.money;
    }
    std::string Text() const {
        std::ostringstream s;
        s << "level " << level << ", xp " << xp.ToString() << ", money " << money.ToString();
        return s.str();
    }
};

std::optional<Progress> ReadSave(const fs::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        const Game::SavedDatas d = Game::SaveGraph::FromBytes(bytes);
        return Progress{d.level, d.xp, d.coins + d.pendingCoins};
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

pid_t Spawn(const fs::path& dataDir, double gameSeconds) {
    std::vector<std::string> args{"--headless",
                                  "--fixed-step",
                                  std::to_string(kFrameSeconds),
                                  "--seconds",
                                  std::to_string(gameSeconds),
                                  "--size",
                                  "72x128",
                                  "--offline",
                                  "--region",
                                  "US",
                                  "--log-level",
                                  "warning",
                                  "--data-dir",
                                  dataDir.string()};
    return testsupport::SpawnTollway(args);
}

int Wait(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return status;
}

struct Failures {
    std::mutex mutex;
    std::vector<std::string> lines;
    void Add(const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        if (lines.size() < 20) lines.push_back(line);
    }
};

// Wall seconds the machine takes for one game second of play here, measured
// by an uninterrupted run (its start-up included, so the figure errs long).
double WallPerGameSecond(const fs::path& dataDir) {
    const double game = 60.0;
    const auto start = Clock::now();
    const pid_t pid = Spawn(dataDir, game);
    if (pid < 0) return -1;
    Wait(pid);
    return std::chrono::duration<double>(Clock::now() - start).count() / game;
}

void RunThread(int index, const fs::path& root, Failures& failures, std::atomic<int>& kills,
               std::atomic<int>& checkedIntervals) {
    const fs::path dir = root / ("player" + std::to_string(index));
    fs::create_directories(dir);
    const fs::path save = dir / "product.sav";
    std::mt19937 random(1234u + static_cast<unsigned>(index));
    const auto where = [&](int round) { return "player " + std::to_string(index) + " round " + std::to_string(round); };

    const double wall = WallPerGameSecond(dir);
    if (wall <= 0) {
        failures.Add("cannot start " + std::string(TOLLWAY_BINARY));
        return;
    }
    std::string error;
    std::optional<Progress> last = ReadSave(save, error);
    if (!last) {
        failures.Add(where(0) + ": the calibration run left no loadable save: " + error);
        return;
    }
    // How long a save may be old at the kill, in wall time, and how long a
    // run must have lasted for that to apply: generous, since other threads
    // share the cores.
    const double maxAge = 2.0 * (kSaveInterval + kDebounceSeconds) * wall + 0.3;

    for (int round = 1; round <= kRoundsPerThread; ++round) {
        // Most kills land in the start-up and the first seconds of play; every
        // thirteenth round plays past the save interval.
        const bool longRound = round % 13 == 0;
        std::uniform_real_distribution<double> delay(longRound ? maxAge + 0.2 : 0.005, longRound ? maxAge + 0.6 : 0.45);
        const double killAfter = delay(random);
        const auto start = Clock::now();
        const pid_t pid = Spawn(dir, 100000.0);
        if (pid < 0) {
            failures.Add(where(round) + ": cannot start the game");
            return;
        }
        std::this_thread::sleep_until(start + std::chrono::duration<double>(killAfter));
        ::kill(pid, SIGKILL);
        const auto killedAt = fs::file_time_type::clock::now();
        Wait(pid);
        kills.fetch_add(1);

        error.clear();
        const std::optional<Progress> now = ReadSave(save, error);
        if (!now) {
            failures.Add(where(round) +
                         ": the save does not load after the kill: " + (error.empty() ? "missing" : error));
            return;
        }
        if (!now->NotBelow(*last)) {
            failures.Add(where(round) + ": progress went back from " + last->Text() + " to " + now->Text());
            return;
        }
        if (longRound) {
            const double age = std::chrono::duration<double>(killedAt - fs::last_write_time(save)).count();
            checkedIntervals.fetch_add(1);
            if (age > maxAge) {
                failures.Add(where(round) + ": killed " + std::to_string(killAfter) + " s into the run, the save was " +
                             std::to_string(age) + " s old (at most " + std::to_string(maxAge) + " s allowed)");
            }
        }
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().filename().string().find(".unreadable-") != std::string::npos) {
                failures.Add(where(round) + ": a save was moved aside as unreadable: " + entry.path().string());
                return;
            }
        }
        last = now;
    }
    std::printf("player %d: %d kills, save allowed %.2f s old, ended at %s\n", index, kRoundsPerThread, maxAge,
                last->Text().c_str());
}

// Four players of 52 kills each (208 in all), run as separate tests so the
// test runner spreads them over the cores.
class KillDuringPlay : public ::testing::TestWithParam<int> {};

TEST_P(KillDuringPlay, SaveAlwaysLoadsAndProgressNeverGoesBack) {
    testsupport::TempDir root("kill");
    Failures failures;
    std::atomic<int> kills{0};
    std::atomic<int> checkedIntervals{0};
    RunThread(GetParam(), root.path(), failures, kills, checkedIntervals);
    for (const std::string& f : failures.lines) ADD_FAILURE() << f;
    EXPECT_EQ(kills.load(), kRoundsPerThread);
    EXPECT_GT(checkedIntervals.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Players, KillDuringPlay, ::testing::Range(0, kPlayers));

}  // namespace
}  // namespace e2e
