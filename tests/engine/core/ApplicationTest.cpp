// The runner: option errors, help, and a headless run writing its log.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>

#include "Probe.h"
#include "engine/core/Application.h"
#include "engine/core/DataFolderLock.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

using namespace engine;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

// Drives the program's entry point inside the test process: a made-up command line goes in, and
// the exit code, the captured console streams and the files left in the data folder are checked.
// Scenes and extra options are registered before Run, because the run looks them up while it
// starts. Small components placed in those scenes act as probes, recording what the game sees or
// does while it runs. Log and preferences are read back only after Run has returned.
class App : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Options::ResetForTests();
        // Built on the persistent data path as the base SetUp leaves it, so this stays below that
        // call.
        dataDir = Paths::Join(Paths::persistentDataPath(), "run");
    }
    void TearDown() override {
        Options::ResetForTests();
        EngineTest::TearDown();
    }
    // Takes the arguments by value because it puts the program name in front and hands out
    // pointers into the strings. Both streams are captured for the whole call; err and out are
    // overwritten, not appended to, so one string can serve several runs.
    int Run(std::vector<std::string> args, std::string* err = nullptr, std::string* out = nullptr) {
        args.insert(args.begin(), "tollway");
        std::vector<char*> argv;
        // The pointers refer to the strings' own buffers, so args must not grow or be changed from
        // here until the run returns.
        for (auto& a : args) argv.push_back(a.data());
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        int rc = RunApplication(static_cast<int>(argv.size()), argv.data());
        // Fetched even when the caller wants neither text: this ends the capture, and GoogleTest
        // allows only one capture per stream at a time.
        std::string e = ::testing::internal::GetCapturedStderr();
        std::string o = ::testing::internal::GetCapturedStdout();
        if (err) *err = e;
        if (out) *out = o;
        return rc;
    }
    // A file that can't be opened yields an empty string, so a missing log shows up as a failed
    // HasSubstr.
    static std::string Slurp(const std::string& path) {
        std::ifstream f(path);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    std::string dataDir;
};

// One faulty command line with its expected result. In the table, code 2 stands for a wrong
// option, argument or scene name, and 1 for a data folder that can't be used.
struct BadArgs {
    const char* name;
    std::vector<std::string> args;
    int code;
    const char* message;
};

class AppErrors : public App, public ::testing::WithParamInterface<BadArgs> {};

TEST_P(AppErrors, ExitCodeAndMessage) {
    // With one scene registered, the unknown scene row fails over the name it asks for and not
    // over an empty scene list.
    SceneManager::Register("Init", [] {});
    std::vector<std::string> args = GetParam().args;
    // The table is built before any fixture exists, so it can't hold the test's own folder; the
    // placeholder is swapped for it here.
    for (auto& a : args)
        if (a == "$DATA") a = dataDir;
    std::string err;
    EXPECT_EQ(Run(args, &err), GetParam().code);
    EXPECT_THAT(err, HasSubstr(GetParam().message));
}

// Values are given both as a separate argument and after an equals sign. 1e-300 is a positive
// double, but far below the smallest float (about 1.4e-45), so as a float step it would be 0, like
// the row after it. Each name becomes part of a test name and may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Options, AppErrors,
    ::testing::Values(
        BadArgs{"Unknown", {"--bogus"}, 2, "unknown option '--bogus'"},
        BadArgs{"Stray", {"play"}, 2, "unexpected argument 'play'"},
        BadArgs{"MissingValue", {"--frames"}, 2, "--frames needs a value"},
        BadArgs{"NotANumber", {"--frames", "ten"}, 2, "invalid value 'ten' for --frames"},
        BadArgs{"NegativeSeconds", {"--seconds=-1"}, 2, "invalid value '-1' for --seconds"},
        BadArgs{"ValueOnFlag", {"--headless=yes"}, 2, "--headless takes no value"},
        BadArgs{"VanishingStep", {"--fixed-step", "1e-300"}, 2, "invalid value '1e-300' for --fixed-step"},
        BadArgs{"NoStep", {"--fixed-step", "0"}, 2, "invalid value '0' for --fixed-step"},
        BadArgs{"BadSet", {"--set", "novalue"}, 2, "expected KEY=VALUE"},
        BadArgs{"UnusableDataDir", {"--headless", "--data-dir", "/proc/tollway-nope"}, 1, "cannot use data folder"},
        BadArgs{"UnknownScene",
                {"--headless", "--fixed-dt", "--data-dir", "$DATA", "--scene", "Nope"},
                2,
                "unknown scene 'Nope'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(App, HelpListsBuiltinAndRegisteredOptions) {
    std::string seen;
    // The handler's result decides whether the value is accepted: "FRA" has three characters, so
    // it returns false and the run ends with code 2. The recorded value proves the handler itself
    // was asked.
    Options::Register("--region", "CC", "pretend to be in this region", [&](std::string_view v) {
        seen = v;
        return v.size() == 2;
    });
    std::string out;
    EXPECT_EQ(Run({"--help"}, nullptr, &out), 0);
    EXPECT_THAT(out, HasSubstr("--data-dir DIR"));
    EXPECT_THAT(out, HasSubstr("--region CC"));
    std::string err;
    EXPECT_EQ(Run({"--region", "FRA"}, &err), 2);
    EXPECT_EQ(seen, "FRA");
}

// Leaves a mark in the preferences at quit. Finding it in prefs.json shows that the quit hooks ran
// before the preferences were last written.
struct QuitSaver : Component {
    void OnApplicationQuit() override { PlayerPrefs::SetInt("quitSeen", 1); }
};

TEST_F(App, HeadlessFixedRunStopsAfterGameTimeAndWritesItsLog) {
    int builds = 0;
    SceneManager::Register("Init", [&] {
        ++builds;
        GameObject::Create("q")->AddComponent<QuitSaver>();
    });
    SceneManager::Register("Other", [] {});
    std::string err;
    // Only the difference counts, so the frame counter need not start at zero.
    const uint64_t before = Time::frameCount();
    ASSERT_EQ(Run({"--headless", "--fixed-dt", "--seconds", "5", "--data-dir", dataDir, "--set", "a=b"}, &err), 0)
        << err;
    EXPECT_EQ(builds, 1) << "build index 0 is the start-up scene";
    // 5 seconds of game time at 60 fixed steps a second make 300 frames, however fast the machine
    // is.
    EXPECT_EQ(Time::frameCount() - before, 300u);
    EXPECT_TRUE(Application::isHeadless());
    ASSERT_EQ(Application::options().sets.size(), 1u);
    EXPECT_EQ(Application::options().sets[0].second, "b");

    const std::string logText = Slurp(Paths::Join(dataDir, "tollway.log"));
    EXPECT_THAT(logText, HasSubstr("[Info] Tollway starting headless"));
    EXPECT_THAT(logText, HasSubstr("loading scene 'Init'"));
    EXPECT_THAT(logText, HasSubstr("Tollway stopped (exit code 0)"));
    EXPECT_THAT(Slurp(Paths::Join(dataDir, "prefs.json")), HasSubstr("\"quitSeen\": 1"));

    // A second run keeps the previous log next to the new one.
    ASSERT_EQ(Run({"--headless", "--fixed-dt", "--frames", "2", "--data-dir", dataDir}, &err), 0);
    EXPECT_TRUE(fs::exists(Paths::Join(dataDir, "tollway.log.prev")));
}

// The game's own quit (the leave popup's) ends the run long before its time
// limit, with the quit hooks run; the data folder is the run's own while it
// runs and free again after it.
struct Leaver : Component {
    std::string* lockedMessage = nullptr;
    int frames = 0;
    void Update() override {
        // Acts on the tenth update only, so the lock is tried and the quit asked for once.
        if (++frames != 10) return;
        std::string error;
        // The run already holds this folder, so the attempt must fail. Were it to succeed, the
        // message would stay empty and the test would fail on it.
        if (!DataFolderLock::Acquire(Paths::persistentDataPath(), &error)) *lockedMessage = error;
        Application::Quit();
    }
};

TEST_F(App, AQuitFromTheGameEndsTheRunAndFreesItsDataFolder) {
    std::string lockedMessage;
    SceneManager::Register("Init", [&] {
        GameObject::Create("q")->AddComponent<QuitSaver>();
        GameObject::Create("leaver")->AddComponent<Leaver>()->lockedMessage = &lockedMessage;
    });
    std::string err;
    const uint64_t before = Time::frameCount();
    ASSERT_EQ(Run({"--headless", "--fixed-dt", "--seconds", "1000", "--data-dir", dataDir}, &err), 0) << err;
    // The quit comes at the tenth update, while the time limit would allow about 60000 frames.
    EXPECT_LT(Time::frameCount() - before, 20u);
    EXPECT_THAT(Slurp(Paths::Join(dataDir, "prefs.json")), HasSubstr("\"quitSeen\": 1"));
    EXPECT_THAT(lockedMessage, HasSubstr("another copy of Tollway"));
    std::string error;
    EXPECT_NE(DataFolderLock::Acquire(dataDir, &error), nullptr) << error;
}

TEST_F(App, StatsPrintFrameRateAndEveryPhaseAtExit) {
    SceneManager::Register("Init", [] {});
    std::string err, out;
    ASSERT_EQ(Run({"--headless", "--fixed-dt", "--frames", "30", "--stats", "--data-dir", dataDir}, &err, &out), 0)
        << err;
    EXPECT_THAT(out, HasSubstr("stats: 30 frames in "));
    EXPECT_THAT(out, HasSubstr(" fps, frame "));
    for (const char* phase : {"Input", "Update", "LateUpdate", "Render"}) EXPECT_THAT(out, HasSubstr(phase));
    EXPECT_THAT(Slurp(Paths::Join(dataDir, "tollway.log")), HasSubstr("[Info] stats: 30 frames in "));

    // Without the option nothing is printed.
    ASSERT_EQ(Run({"--headless", "--fixed-dt", "--frames", "3", "--data-dir", dataDir}, &err, &out), 0);
    EXPECT_THAT(out, ::testing::Not(HasSubstr("stats:")));
}

// A windowed start gives SDL's X input method an empty Compose table; the
// game itself, and whatever it launches (a browser for a link), must see the
// variable as the player left it.
TEST_F(App, AWindowedRunLeavesTheComposeVariableAsThePlayerSetIt) {
    struct Seen : Component {
        std::string* value = nullptr;
        void Start() override {
            // Read from inside the running scene, after the window start has done its work with
            // the variable.
            const char* v = std::getenv("XCOMPOSEFILE");
            *value = v ? v : "(unset)";
        }
    };
    std::string seen;
    SceneManager::Register("Init", [&] { GameObject::Create("seen")->AddComponent<Seen>()->value = &seen; });
    const char* before = std::getenv("XCOMPOSEFILE");
    // A copy, since changing the environment may invalidate the pointer getenv returned.
    const std::string saved = before ? before : "";
    // The cast gives both entries one type; a bare nullptr beside a string literal would not
    // compile here.
    for (const char* players : {static_cast<const char*>(nullptr), "/home/player/.XCompose"}) {
        if (players)
            setenv("XCOMPOSEFILE", players, 1);
        else
            unsetenv("XCOMPOSEFILE");
        std::string err;
        // No headless option here, unlike the other successful runs, as the variable matters only
        // to a windowed start.
        ASSERT_EQ(Run({"--fixed-dt", "--frames", "2", "--data-dir", dataDir}, &err), 0) << err;
        const std::string want = players ? players : "(unset)";
        EXPECT_EQ(seen, want);
        const char* after = std::getenv("XCOMPOSEFILE");
        EXPECT_EQ(after ? std::string(after) : "(unset)", want);
    }
    // Here the old pointer only tells whether the variable was set; its text comes from the copy.
    if (before)
        setenv("XCOMPOSEFILE", saved.c_str(), 1);
    else
        unsetenv("XCOMPOSEFILE");
}

}  // namespace
