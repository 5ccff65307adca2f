// What many suites share: a scratch folder per test, running the tollway
// executable without a shell, the shared save fixtures, and loopback ports.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with the
// object. Unique per process and per call, so parallel suites never meet.
class TempDir {
public:
    explicit TempDir(const std::string& tag = "test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }
    std::string str() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

std::string ReadFile(const std::filesystem::path& path);

// While it lives, every write of this process past `bytes` into a file fails
// (EFBIG, as on a full disk), for root too: writes fail as they do for a
// player, with no planted file standing in for the failure.
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long long m_soft, m_hard;
    void (*m_handler)(int);
};

struct RunOptions {
    std::optional<std::filesystem::path> stdinFile;  // else /dev/null
    std::map<std::string, std::string> env;          // added to the inherited environment
    bool stderrToStdout = false;

    // Standard error into the standard output, as a terminal shows them.
    static RunOptions Merged() {
        RunOptions o;
        o.stderrToStdout = true;
        return o;
    }
};

struct RunResult {
    int exitCode = -1;  // -1 when the program did not exit normally
    std::string out, err;
};

// Runs the game's executable with `args` (no shell: arguments reach it as
// they are), headless under the SDL dummy drivers, and waits for it.
RunResult RunTollway(const std::vector<std::string>& args, const RunOptions& options = {});
// The game's executable started in the background with `args` (no shell),
// under the SDL dummy drivers, its standard streams on /dev/null; the pid,
// or -1 when it could not start. The caller waits for or kills it.
pid_t SpawnTollway(const std::vector<std::string>& args);
// The same for another program, named by its path.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args, const RunOptions& options = {});
// "--hours 1 --out 'a b.csv'" as separate arguments; single quotes group
// a word (nothing else is special).
std::vector<std::string> Words(const std::string& text);

// The shared save fixtures (files as the .NET runtime writes them). When the
// folder is missing the whole run reports it once (see FixturesEnvironment)
// and each test that needs a fixture skips with REQUIRE_FIXTURES().
std::filesystem::path FixturesDir();
bool HaveFixtures();
std::filesystem::path NrbfFixture(const std::string& name);

// A loopback TCP port nobody listens on, held for the object's life: the
// socket stays bound (not listening), so no parallel test can take the port
// and a connection to it is refused at once.
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

}  // namespace testsupport

#define REQUIRE_FIXTURES()                                                                     \
    do {                                                                                       \
        if (!::testsupport::HaveFixtures()) GTEST_SKIP() << "save fixtures folder is missing"; \
    } while (0)
