// `tollway simulate`: runs the executable (the real game, its interface
// pressed by the scripted player) for short stretches of game time and
// checks the timeline and milestones, their determinism, the policies, the
// screenshot, that the player's data folder is never written, broken
// documents named in the error, and the refusal of bad options.
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Runs `tollway simulate` and checks its CSV files, messages and exit codes. Most tests call
// Simulate, which waits for the run and returns a SimRun, then pass the CSV text to Rows to look
// cells up by column name. The signal test starts the binary itself, because it needs the process
// id while the run is still going. Every test works in its own folder, made in SetUp and removed
// in TearDown, and P gives quoted paths inside it.
struct SimRun {
    int exitCode = -1;
    std::string out, err;
};

class SimulateCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep the folders of parallel processes and of
        // different tests apart. The folder is cleared first in case a run that died earlier left
        // one under the same name.
        m_dir = fs::temp_directory_path() / ("tollway_simulate_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // A file that cannot be opened reads as an empty string, which Rows turns into no rows.
    static std::string Slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    SimRun Simulate(const std::string& args) {
        std::vector<std::string> argv{"simulate"};
        for (std::string& w : testsupport::Words(args)) argv.push_back(std::move(w));
        const testsupport::RunResult run = testsupport::RunTollway(argv);
        return SimRun{run.exitCode, run.out, run.err};
    }

    // Rows of a CSV as column name -> value.
    static std::vector<std::map<std::string, std::string>> Rows(const std::string& csv) {
        std::istringstream in(csv);
        std::string line;
        std::vector<std::string> header;
        std::vector<std::map<std::string, std::string>> rows;
        // Splits on every comma, with no support for quoted cells. An empty cell in the middle is
        // kept, but one at the very end is lost: "a,,b" gives three cells and "a,b," only two.
        auto split = [](const std::string& l) {
            std::vector<std::string> cells;
            std::stringstream ss(l);
            std::string c;
            while (std::getline(ss, c, ',')) cells.push_back(c);
            return cells;
        };
        if (std::getline(in, line)) header = split(line);
        while (std::getline(in, line)) {
            auto cells = split(line);
            std::map<std::string, std::string> row;
            for (size_t i = 0; i < header.size() && i < cells.size(); ++i) row[header[i]] = cells[i];
            EXPECT_EQ(cells.size(), header.size()) << line;
            rows.push_back(row);
        }
        return rows;
    }

    // The quotes keep the path one argument when Simulate splits its text into words.
    std::string P(const char* name) const { return "'" + (m_dir / name).string() + "'"; }

    fs::path m_dir;
};

TEST_F(SimulateCommand, TimelineAndMilestonesGrowAsThePlayerPlays) {
    // 0.1 hours is 360 seconds, so the end falls on a multiple of the 60 second sample step and
    // must still appear only once.
    SimRun r = Simulate("--hours 0.1 --sample 60 --out " + P("t.csv") + " --milestones " + P("m.csv"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto rows = Rows(Slurp(m_dir / "t.csv"));
    ASSERT_EQ(rows.size(), 7u);  // 0, 60, ... 300 and the final row at 360
    for (const char* col : {"time", "level", "coins", "pendingCoins", "incomePerSecond", "upgradesBought",
                            "stationsUnlocked", "collects", "packsCompleted", "fevers", "boostersTaken", "vipTaken",
                            "stripVideos", "jackpots", "videosWatched", "interstitials"}) {
        EXPECT_TRUE(rows[0].count(col)) << col;
    }
    // Starting at -1 lets the first row, at time 0, pass the strict comparison below. Times must
    // rise from row to row, while the counters may stand still but not fall.
    long lastTime = -1, lastLevel = 0, lastUpgrades = 0, lastCollects = 0;
    for (const auto& row : rows) {
        const long t = std::stol(row.at("time"));
        EXPECT_GT(t, lastTime);
        EXPECT_GE(std::stol(row.at("level")), lastLevel);
        EXPECT_GE(std::stol(row.at("upgradesBought")), lastUpgrades);
        EXPECT_GE(std::stol(row.at("collects")), lastCollects);
        // Looking for a minus sign in the text avoids converting the amounts, whatever their size
        // or number format.
        EXPECT_NE(row.at("pendingCoins").front(), '-');
        EXPECT_NE(row.at("coins").front(), '-');
        lastTime = t;
        lastLevel = std::stol(row.at("level"));
        lastUpgrades = std::stol(row.at("upgradesBought"));
        lastCollects = std::stol(row.at("collects"));
    }
    EXPECT_EQ(rows.front().at("level"), "1");
    // After the loop the last* variables hold the values of the final row.
    EXPECT_GT(lastLevel, 2) << "six minutes of tapping and upgrading should gain levels";
    EXPECT_GT(lastUpgrades, 0) << "the upgrade rows were never pressed";
    EXPECT_GT(lastCollects, 5) << "the collect button was never pressed";
    EXPECT_GT(std::stol(rows.back().at("videosWatched")), 0) << "no x3 collect was watched";
    EXPECT_EQ(rows.back().at("time"), "360");

    // One milestone per level reached, in time order, at the times the
    // timeline shows.
    const auto marks = Rows(Slurp(m_dir / "m.csv"));
    long levels = 0, lastAt = 0;
    for (const auto& m : marks) {
        // Equal times are allowed, since several milestones can fall on the same second.
        const long at = std::stol(m.at("time"));
        EXPECT_GE(at, lastAt);
        EXPECT_LE(at, 360);
        lastAt = at;
        // Level 1 is the start and gets no milestone, so the first level mark must carry index 2.
        // Marks 2, 3 and 4 leave levels at 3, and the check after the loop then expects a final
        // level of 3 + 1 = 4.
        if (m.at("kind") == "level")
            EXPECT_EQ(std::stol(m.at("index")), ++levels + 1);
        else
            EXPECT_TRUE(m.at("kind") == "station" || m.at("kind") == "pack") << m.at("kind");
    }
    EXPECT_EQ(levels + 1, lastLevel);
}

TEST_F(SimulateCommand, SameSeedSameTimelineAndAnIdlePlayerBuysNothing) {
    // The text ends in the option name, so each run adds its own milestone path. 0.03 hours is 108
    // seconds of game time.
    const std::string args = "--hours 0.03 --sample 10 --seed 7 --milestones ";
    ASSERT_EQ(Simulate(args + P("ma.csv") + " --out " + P("a.csv")).exitCode, 0);
    ASSERT_EQ(Simulate(args + P("mb.csv") + " --out " + P("b.csv")).exitCode, 0);
    EXPECT_EQ(Slurp(m_dir / "a.csv"), Slurp(m_dir / "b.csv"));
    EXPECT_EQ(Slurp(m_dir / "ma.csv"), Slurp(m_dir / "mb.csv"));
    const SimRun toStdout = Simulate("--hours 0.03 --sample 10 --seed 7");
    ASSERT_EQ(toStdout.exitCode, 0);
    // Matching the file exactly also means that nothing but the timeline may be printed to
    // standard output.
    EXPECT_EQ(Slurp(m_dir / "a.csv"), toStdout.out);  // the timeline goes to stdout without --out

    // With automatic collecting turned off as well, income can only pile up as pending. That is
    // why coins must stay at 0 below while pendingCoins must not.
    SimRun idle = Simulate("--hours 0.03 --sample 30 --policy idle --collect-every 0");
    ASSERT_EQ(idle.exitCode, 0) << idle.err;
    const auto rows = Rows(idle.out);
    ASSERT_FALSE(rows.empty());
    for (const char* col : {"upgradesBought", "taps", "coins", "videosWatched", "boostersTaken", "collects"})
        EXPECT_EQ(rows.back().at(col), "0") << col;
    EXPECT_EQ(rows.back().at("stationsUnlocked"), "1");
    EXPECT_NE(rows.back().at("pendingCoins"), "0") << "the traffic earns even when the player does nothing";
}

// The default player reads the missions and acts on them (back to the first
// station for its upgrades, saving for a station, the boosters, the strip,
// the x3 and the spin they count): every shipped pack is played through.
TEST_F(SimulateCommand, TheDefaultPlayerCompletesEveryShippedPack) {
    std::ifstream table(std::string(TOLLWAY_CONTENT_DIR) + "/missions/missions.json");
    // With exceptions turned off, a missing or broken table gives a discarded value. contains() is
    // false for it, so the next line fails the test cleanly instead of throwing.
    const nlohmann::json content = nlohmann::json::parse(table, nullptr, false);
    ASSERT_TRUE(content.contains("packs"));
    // The number of packs is read from the shipped content, so adding a pack needs no change here,
    // provided the player can still finish them all in three hours.
    const long packs = static_cast<long>(content["packs"].size());
    SimRun r = Simulate("--hours 3 --seed 7 --sample 600 --out " + P("t.csv") + " --milestones " + P("m.csv"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    long completed = 0;
    for (const auto& m : Rows(Slurp(m_dir / "m.csv")))
        if (m.at("kind") == "pack") {
            // Pack indexes count from 1 without gaps. A pack that is skipped, repeated or out of
            // order fails here, even if the total comes out right.
            EXPECT_EQ(std::stol(m.at("index")), ++completed);
        }
    EXPECT_EQ(completed, packs);
    EXPECT_EQ(std::stol(Rows(Slurp(m_dir / "t.csv")).back().at("packsCompleted")), packs);
}

TEST_F(SimulateCommand, ZeroHoursWritesTheStartOnly) {
    SimRun r = Simulate("--hours 0 --milestones " + P("m.csv"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto rows = Rows(r.out);
    // The start and the end are the same moment here and must give one row, not two.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("time"), "0");
    EXPECT_EQ(rows[0].at("level"), "1");
    EXPECT_TRUE(Rows(Slurp(m_dir / "m.csv")).empty());
}

TEST_F(SimulateCommand, ReadsButNeverWritesTheDataFolderAndTakesAScreenshot) {
    const fs::path data = m_dir / "data";
    fs::create_directories(data);
    // The screenshot and the timeline go beside the data folder, not into it, so anything found
    // inside data was put there by the run itself.
    SimRun r = Simulate("--hours 0.01 --data-dir '" + data.string() + "' --screenshot " + P("shot.png") +
                        " --size 270x480 --out " + P("t.csv"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::is_empty(data)) << "the simulation wrote into the player's folder";
    const std::string png = Slurp(m_dir / "shot.png");
    ASSERT_GT(png.size(), 8u);
    // A PNG file opens with an eight byte signature whose second to fourth bytes are the letters
    // PNG. The size check before this also keeps substr within the string.
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST_F(SimulateCommand, BrokenDocumentsAreNamedInTheError) {
    {
        // The three cases fail at different stages: this text breaks off in the middle, the tuning
        // text is valid JSON but an array at the top, and missing.json is never created.
        std::ofstream(m_dir / "bad-config.json") << "{ \"game\": [1, 2";
        std::ofstream(m_dir / "bad-tuning.json") << "[1, 2, 3]";
    }
    struct Case {
        std::string args;
        std::string name;
    };
    const Case cases[] = {
        {"--config " + P("bad-config.json"), "bad-config.json"},
        {"--tuning " + P("bad-tuning.json"), "bad-tuning.json"},
        {"--config " + P("missing.json"), "missing.json"},
    };
    for (const Case& c : cases) {
        SimRun r = Simulate("--hours 0.01 " + c.args);
        // A document that cannot be used ends with 1, while a mistake in the options ends with 2,
        // as the table in BadOptionsAreRefused shows.
        EXPECT_EQ(r.exitCode, 1) << c.args;
        EXPECT_NE(r.err.find(c.name), std::string::npos) << c.args << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << "a timeline was written for a broken run";
    }
}

// Documents swapped for things that are not files: refused by name at once,
// never read forever or into memory.
TEST_F(SimulateCommand, HostileDocumentsAreRefusedWithoutHanging) {
    // Each file is a different trap: the FIFO has no writer and would block a plain open, the link
    // leads to an endless device, and the last is a regular file of 5 MiB of spaces.
    ASSERT_EQ(::mkfifo((m_dir / "fifo.json").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", m_dir / "zero.json");
    std::ofstream(m_dir / "huge.json") << std::string(5u << 20, ' ');
    for (const char* option : {"--config", "--tuning"}) {
        for (const char* name : {"fifo.json", "zero.json", "huge.json"}) {
            SCOPED_TRACE(std::string(option) + " " + name);
            SimRun r = Simulate(std::string("--hours 0.01 ") + option + " " + P(name));
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_NE(r.err.find(name), std::string::npos) << r.err;
            EXPECT_TRUE(r.out.empty());
        }
    }
}

// A long run stopped by a signal, or whose reader went away: it ends at
// once, removes its scratch folder and ends with the signal's status.
TEST_F(SimulateCommand, SignalsAndAClosedPipeStopTheRunAndLeaveNothing) {
    // The child gets this folder as TMPDIR, so counting its entries shows whether a run has made
    // its scratch folder and whether it has removed it.
    const fs::path scratch = m_dir / "scratch";
    fs::create_directories(scratch);
    std::string tmpdir = "TMPDIR=" + scratch.string();
    // Starts a run and returns at once with its process id. A negative descriptor sends the output
    // to /dev/null; any other becomes the child's standard output.
    auto spawn = [&](int stdoutFd) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        if (stdoutFd >= 0) {
            // The duplicate does not inherit the close-on-exec flag, so descriptor 1 survives in
            // the child while the pipe's original descriptors are closed.
            posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
        } else {
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        }
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // A hundred hours sampled every second keeps the run busy long enough to be interrupted,
        // and gives the pipe case plenty of output.
        std::vector<std::string> words = {TOLLWAY_BINARY, "simulate", "--hours", "100", "--sample", "1"};
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        // The child gets only this environment, not the one of the test. All strings must be added
        // before their pointers are collected below, since a growing vector moves them.
        std::vector<std::string> env = {tmpdir, "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
        if (const char* c = std::getenv("TOLLWAY_CONTENT_DIR")) env.push_back(std::string("TOLLWAY_CONTENT_DIR=") + c);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_t pid = -1;
        // EXPECT is used because the ASSERT macros return without a value, which a lambda
        // returning a pid does not allow. The callers check the pid themselves.
        EXPECT_EQ(posix_spawn(&pid, TOLLWAY_BINARY, &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    };
    // A default-constructed directory iterator marks the end, so this counts the entries anew on
    // each call.
    auto scratchFolders = [&] { return std::distance(fs::directory_iterator(scratch), fs::directory_iterator()); };
    // No core file for SIGQUIT's default action.
    rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);

    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(sig));
        const pid_t pid = spawn(-1);
        ASSERT_GT(pid, 0);
        // Signalled once the run is under way, its scratch folder made.
        while (scratchFolders() == 0) ::usleep(10000);
        ::usleep(300000);
        ::kill(pid, sig);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // The child must really die of the signal. Cleaning up and then calling exit, even with
        // 128 plus the signal number, would not satisfy WIFSIGNALED.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        // waitpid has returned, so the child is gone and nothing can still be removing files.
        EXPECT_EQ(scratchFolders(), 0);
    }

    int fds[2];
    // Without close-on-exec the child would also hold the read end, and as a reader of its own
    // pipe it would never get SIGPIPE.
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);  // the child keeps only its standard output
    const pid_t pid = spawn(fds[1]);
    ::close(fds[1]);
    char first[64];
    // The read waits until the run has written something. The parent has closed its write end, so
    // a child that died early gives 0 here instead of a hang. Closing the read end next makes a
    // later write by the child raise SIGPIPE.
    ASSERT_GT(::read(fds[0], first, sizeof first), 0);  // `simulate | head -c 64`
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << status;
    EXPECT_EQ(scratchFolders(), 0);
}

TEST_F(SimulateCommand, BadOptionsAreRefused) {
    // message only has to occur somewhere in the error output, so most rows give just the option
    // that must be named.
    struct Case {
        std::string args;
        int code;
        const char* message;
    };
    // The last row is the odd one out: its options are valid, but the output file cannot be
    // created, hence 1 and not 2.
    const Case cases[] = {
        {"", 2, "--hours is required"},
        {"--hours -1", 2, "--hours"},
        {"--hours two", 2, "--hours"},
        {"--hours 1 --upgrade richest", 2, "--upgrade"},
        {"--hours 1 --policy lucky", 2, "--policy"},
        {"--hours 1 --offers x3,free", 2, "'free' is not an offer"},
        {"--hours 1 --prefer Speed", 2, "--prefer"},
        {"--hours 1 --size 12", 2, "--size"},
        {"--hours 1 --fps 0", 2, "--fps"},
        {"--hours 1 --bogus", 2, "unknown option '--bogus'"},
        {"--hours", 2, "missing value"},
        {"--hours 0.001 --out '/nonexistent-dir/t.csv'", 1, "cannot write"},
    };
    for (const Case& c : cases) {
        SimRun r = Simulate(c.args);
        EXPECT_EQ(r.exitCode, c.code) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    }
    // Help that was asked for is a success and goes to standard output, unlike the refusals above.
    SimRun help = Simulate("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--policy"), std::string::npos);
}

}  // namespace
