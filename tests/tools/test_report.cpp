// `tollway report`: short runs side by side, the page they make, and the
// page drawn by a real browser (headless Chromium) to check the charts are
// on screen, not only in the markup. Skipped with a message when no browser
// is installed (scripts/setup.sh installs Debian's chromium).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Runs the report command in a folder of its own, then examines what it leaves: exit code,
// messages, the HTML page and, when a browser is found, a screenshot of that page. ReportCommand
// owns the folder and prefixes the command name; Slurp and Count inspect the page as plain text.
// The first test goes furthest, from an edited tuning through four runs to counting line-coloured
// pixels. The others use short runs to fix which failures give exit code 1 and which give 2, and
// that a refused run leaves no page behind.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

size_t Count(const std::string& text, const std::string& needle) {
    size_t n = 0;
    // Advances one character past each match, so overlapping matches would count separately. The
    // needles used here cannot overlap themselves.
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

// Returns the first executable found, or an empty string. The name is the outer loop, so chromium
// in any of the folders is preferred to google-chrome in /usr/bin. PATH is not consulted.
std::string FindBrowser() {
    for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
        for (const char* dir : {"/usr/bin", "/usr/local/bin", "/snap/bin"}) {
            const fs::path p = fs::path(dir) / name;
            if (access(p.c_str(), X_OK) == 0) return p.string();
        }
    }
    return {};
}

class ReportCommand : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("tollway_report_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder kept by an earlier process with the same id would otherwise leave old pages
        // behind, and the checks that no page exists would fail.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        // Only the presence of the variable counts: set to any value, even an empty one, it keeps
        // the pages and screenshots for inspection.
        if (!std::getenv("TOLLWAY_REPORT_KEEP"))
            fs::remove_all(m_dir);
        else
            std::printf("report test folder kept: %s\n", m_dir.c_str());
    }
    // Takes its own copy of the arguments because it inserts the subcommand in front. The streams
    // are not merged, so tests can tell the table on standard output from messages on standard
    // error.
    testsupport::RunResult Report(std::vector<std::string> args) {
        args.insert(args.begin(), "report");
        return testsupport::RunTollway(args);
    }
    fs::path m_dir;
};

TEST_F(ReportCommand, PoliciesAndATuningSideBySideInOnePageTheBrowserDraws) {
    // A changed tuning: the shipped one without the missions.
    const fs::path tuning = m_dir / "nomissions.json";
    {
        std::string doc = Slurp(fs::path(TOLLWAY_CONTENT_DIR) / "tuning.json");
        // Matches the exact text, including the single space after the colon. Reformatting the
        // shipped file trips the assertion below just as a changed value does, instead of
        // comparing two identical tunings.
        const size_t at = doc.find("\"useMissions\": true");
        ASSERT_NE(at, std::string::npos) << "the shipped tuning changed: pick another value to change";
        doc.replace(at, std::string("\"useMissions\": true").size(), "\"useMissions\": false");
        std::ofstream(tuning) << doc;
    }
    const fs::path page = m_dir / "report.html";
    // 0.05 hours is 180 seconds of game time per run.
    const auto r = Report({"--hours", "0.05", "--policies", "player,idle", "--tuning", tuning.string(), "--out",
                           page.string(), "--keep", (m_dir / "runs").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string html = Slurp(page);
    // Four runs: two policies, each under the shipped and the changed tuning.
    for (const char* label :
         {"player (shipped)", "player + nomissions.json", "idle (shipped)", "idle + nomissions.json"})
        EXPECT_NE(html.find(label), std::string::npos) << label;
    EXPECT_EQ(Count(html, "<svg class=\"chart\""), 5u);
    // One line per run in each chart: 5 charts * 4 runs = 20 polylines.
    EXPECT_EQ(Count(html, "<polyline"), 5u * 4u);
    for (const char* id : {"id=\"milestones\"", "id=\"summary\"", "id=\"differences\""})
        EXPECT_NE(html.find(id), std::string::npos) << id;
    EXPECT_NE(html.find("Level 10"), std::string::npos);
    // Offline: nothing fetched from anywhere.
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("http://"), html.find("http://www.w3.org/2000/svg"));
    EXPECT_EQ(html.find("https://"), std::string::npos);
    EXPECT_TRUE(fs::exists(m_dir / "runs" / "run1.csv"));

    const std::string browser = FindBrowser();
    // Comes after the markup checks so that they run without a browser as well. A failure recorded
    // above still fails the test despite the skip.
    if (browser.empty()) GTEST_SKIP() << "no Chromium installed (scripts/setup.sh installs it): the page was not drawn";
    const fs::path png = m_dir / "report.png";
    // The profile lives in the test folder, so the browser neither touches a user's own profile
    // nor collides with a running instance, and it goes away with the folder.
    std::vector<std::string> cmd{browser,
                                 "--headless",
                                 "--disable-gpu",
                                 "--no-first-run",
                                 "--disable-background-networking",
                                 "--disable-component-update",
                                 "--disable-sync",
                                 "--user-data-dir=" + (m_dir / "profile").string(),
                                 "--hide-scrollbars",
                                 "--window-size=1600,2200",
                                 "--screenshot=" + png.string(),
                                 "file://" + page.string()};
    // Chromium refuses to start as root with its sandbox on. Inserting at position 1 keeps the
    // program's path in front for the split below.
    if (geteuid() == 0) cmd.insert(cmd.begin() + 1, "--no-sandbox");
    // Copied before the erase, which removes the element front() refers to. RunProgram takes the
    // path separately from the arguments.
    const std::string program = cmd.front();
    cmd.erase(cmd.begin());
    const testsupport::RunResult drawn = testsupport::RunProgram(program, cmd);
    ASSERT_EQ(drawn.exitCode, 0) << program << ": " << drawn.err;
    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // RGBA32 puts the bytes in the order r, g, b, a on any byte order, which the pixel loop below
    // relies on.
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // Freed before the assertion, so a failed conversion does not leak the loaded image.
    SDL_FreeSurface(loaded);
    ASSERT_NE(shot, nullptr);
    // The first two runs' line colours must be drawn, each over many pixels.
    struct Rgb {
        int r, g, b;
        const char* run;
    };
    const Rgb colours[] = {{0x2f, 0x6f, 0xdf, "first"}, {0xe0, 0x54, 0x2e, "second"}};
    for (const Rgb& c : colours) {
        int hits = 0;
        for (int y = 0; y < shot->h; ++y) {
            // Steps by pitch, not by width * 4, since SDL may pad the rows of a surface.
            const auto* row = static_cast<const uint8_t*>(shot->pixels) + y * shot->pitch;
            for (int x = 0; x < shot->w; ++x) {
                const uint8_t* p = row + x * 4;
                // Each channel may be off by up to 11, which admits slightly blended pixels: for a
                // red of 0x2f (47) that is 36 to 58.
                if (std::abs(p[0] - c.r) < 12 && std::abs(p[1] - c.g) < 12 && std::abs(p[2] - c.b) < 12) ++hits;
            }
        }
        EXPECT_GT(hits, 500) << "the " << c.run << " run's lines are not on the drawn page";
    }
    SDL_FreeSurface(shot);
}

TEST_F(ReportCommand, ZeroHoursAndFailuresAreReported) {
    const fs::path page = m_dir / "zero.html";
    // Zero hours is a valid length: the command succeeds and still draws its charts.
    auto r = Report({"--hours", "0", "--out", page.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(Slurp(page).find("<svg class=\"chart\""), std::string::npos);

    { std::ofstream(m_dir / "broken.json") << "{ not json"; }
    // A configuration that cannot be parsed gives exit code 1, and the message must name the file.
    r = Report({"--hours", "0.01", "--config", (m_dir / "broken.json").string(), "--out", (m_dir / "b.html").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("broken.json"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(m_dir / "b.html"));

    // One unknown policy fails the whole command, even beside a known one.
    r = Report({"--hours", "0.01", "--policies", "player,gambler", "--out", (m_dir / "c.html").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("gambler"), std::string::npos) << r.err;
    // Exit code 2 marks a faulty command line; here both --hours and --out are absent.
    EXPECT_EQ(Report({"--policies", "player"}).exitCode, 2);
}

// The balance check through the command: a band the runs miss fails the
// command with the table on standard output, and a targets file that names
// no known metric is refused before anything runs.
TEST_F(ReportCommand, BalanceTargetsOutOfBandFailWithTheirTable) {
    const fs::path targets = m_dir / "targets.json";
    {
        // The inner block closes the file before the command reads it. Within the 180 seconds
        // played, the first band and the ratio are expected to hold, while reaching level 2 within
        // 1 second is not.
        std::ofstream(targets) << R"({"bands": [
            {"policy": "no-ads", "metric": "firstUpgrade", "max": 600},
            {"policy": "no-ads", "metric": "level:2", "max": 1}],
          "ratios": [{"slow": "no-ads", "fast": "player", "metric": "firstUpgrade", "max": 4}]})";
    }
    auto r = Report({"--hours", "0.05", "--seed", "7", "--sample", "10", "--check", targets.string(), "--out",
                     (m_dir / "p.html").string()});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    // Exactly one row may miss, which also proves that the other two targets passed. The search is
    // case-sensitive, so the table's capitals and the lower-case message on standard error are
    // checked separately.
    EXPECT_EQ(Count(r.out, "OUT OF BAND"), 1u) << r.out;
    EXPECT_NE(r.out.find("level:2"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("out of band"), std::string::npos) << r.err;
    // Both policies ran (the targets name them) and the page shows the table.
    EXPECT_NE(Slurp(m_dir / "p.html").find("id=\"balance\""), std::string::npos);

    struct Bad {
        const char* json;
        const char* said;
    };
    // Each entry breaks one rule: an unknown metric, a band without limits, a minimum above its
    // maximum, a ratio over a metric that counts things, no targets at all, and text that is not
    // JSON.
    for (const Bad& b : {Bad{R"({"bands": [{"policy": "no-ads", "metric": "coffee", "max": 1}]})", "coffee"},
                         Bad{R"({"bands": [{"policy": "no-ads", "metric": "level:3"}]})", "needs 'min', 'max'"},
                         Bad{R"({"bands": [{"policy": "no-ads", "metric": "packs", "min": 5, "max": 2}]})", "above"},
                         Bad{R"({"ratios": [{"slow": "a", "fast": "b", "metric": "packs", "max": 2}]})", "counts"},
                         Bad{R"({})", "names no target"}, Bad{"[1,", "targets.json"}}) {
        SCOPED_TRACE(b.json);
        // Every turn rewrites the same targets file; truncating it drops the previous, possibly
        // longer, text.
        std::ofstream(targets, std::ios::trunc) << b.json;
        r = Report({"--hours", "0.01", "--check", targets.string(), "--out", (m_dir / "q.html").string()});
        // A broken targets file gives 2, whereas the broken --config file above gives 1.
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(b.said), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(m_dir / "q.html"));
    }
}

}  // namespace
