// Scratch folders, running the executable, fixtures and ports for the suites.
#include "support/TestSupport.h"

#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

// Gives the suites scratch folders, a file size cap, child processes, fixture paths and a port
// that refuses connections. TempDir, FileSizeLimit and ClosedPort take their resource in the
// constructor and give it back in the destructor, so scope sets how long each lasts. RunProgram()
// sends a child's output to files in a TempDir, waits, and reads them back with ReadFile();
// SpawnTollway() returns at once and leaves the waiting to its caller. Both default SDL to its
// dummy drivers.
extern char** environ;

namespace testsupport {

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& tag) {
    std::string pattern = (fs::temp_directory_path() / ("tollway-" + tag + "-XXXXXX")).string();
    // mkdtemp fills in the X characters in place, so pattern then holds the real path.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder: " + pattern);
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

FileSizeLimit::FileSizeLimit(unsigned long long bytes) {
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    m_soft = old.rlim_cur;
    m_hard = old.rlim_max;
    // Past the limit the kernel also sends SIGXFSZ, which would end the run.
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit now = old;
    // Only the soft limit drops; the hard one stays, so the destructor can raise it again without
    // privileges. The limit covers the whole process and children started meanwhile.
    now.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &now) != 0) throw std::runtime_error("cannot limit the file size");
}

FileSizeLimit::~FileSizeLimit() {
    rlimit old{m_soft, m_hard};
    ::setrlimit(RLIMIT_FSIZE, &old);
    // Restored after the limit, or a large write in between could still end the run.
    std::signal(SIGXFSZ, m_handler);
}

// A missing file gives an empty string, the same as an empty file.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Splits on blanks outside single quotes, which are dropped; no other quoting or escape is known.
// The text a 'b c' '' gives three words: a, b c and an empty one, since a quote alone sets inWord.
// The text x'y z' gives the one word xy z.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> out;
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : text) {
        if (c == '\'') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\n')) {
            if (inWord) out.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) out.push_back(std::move(word));
    return out;
}

pid_t SpawnTollway(const std::vector<std::string>& args) {
    std::vector<std::string> all{TOLLWAY_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These point into the strings of all, which must not change until posix_spawn has returned.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText{"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e) {
        const std::string_view v(*e);
        // Inherited values are left out, as a name listed twice has no defined winner.
        if (!v.starts_with("SDL_VIDEODRIVER=") && !v.starts_with("SDL_AUDIODRIVER=")) envText.emplace_back(v);
    }
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, TOLLWAY_BINARY, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

RunResult RunTollway(const std::vector<std::string>& args, const RunOptions& options) {
    return RunProgram(TOLLWAY_BINARY, args, options);
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args, const RunOptions& options) {
    TempDir io("run");
    // Files, not pipes: the child can write at length while this process only waits, with no pipe
    // buffer to fill up.
    const std::string outPath = (io / "out").string();
    const std::string errPath = (io / "err").string();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string in = options.stdinFile ? options.stdinFile->string() : std::string("/dev/null");
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (options.stderrToStdout) {
        // Actions run in the order added, so descriptor 1 is already the file here; both streams
        // share one offset and keep their order.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }

    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        if (eq) env[std::string(*e, static_cast<size_t>(eq - *e))] = eq + 1;
    }
    env["SDL_VIDEODRIVER"] = "dummy";
    env["SDL_AUDIODRIVER"] = "dummy";
    // Applied last, so a test can replace even the dummy drivers set above.
    for (const auto& [k, v] : options.env) env[k] = v;
    std::vector<std::string> envText;
    for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::vector<std::string> argText{program};
    argText.insert(argText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argText) argv.push_back(a.data());
    argv.push_back(nullptr);

    RunResult r;
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        // posix_spawn returns the error number instead of setting errno. The test is marked failed
        // but goes on with the default result.
        ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(rc);
        return r;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // A child ended by a signal gives -1, which no normal exit status (0 to 255) can equal.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadFile(outPath);
    if (!options.stderrToStdout) r.err = ReadFile(errPath);
    return r;
}

fs::path FixturesDir() { return fs::path(TOLLWAY_FIXTURES_DIR); }

bool HaveFixtures() {
    std::error_code ec;
    return fs::is_directory(FixturesDir() / "nrbf", ec);
}

fs::path NrbfFixture(const std::string& name) { return FixturesDir() / "nrbf" / name; }

// Binds but never listens: connections are refused, while the held socket keeps the port from
// going to another program. Port 0 in the zeroed address lets the kernel choose, and getsockname
// tells which it took.
ClosedPort::ClosedPort() {
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        throw std::runtime_error("cannot bind a loopback port");
    }
    socklen_t len = sizeof addr;
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
}

ClosedPort::~ClosedPort() {
    if (m_fd >= 0) ::close(m_fd);
}

namespace {

// Says once per suite why its fixture tests skip; the failure itself is the
// one SaveFixturesPresent test of the run, not one per test.
class FixturesEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!HaveFixtures()) {
            std::fprintf(stderr,
                         "note: the save fixtures folder %s is missing; the tests that read the .NET runtime's "
                         "save files skip (it comes with the shared material beside the project)\n",
                         (FixturesDir() / "nrbf").string().c_str());
        }
    }
};

// Registered by every suite that links this library.
[[maybe_unused]] const bool kRegistered = [] {
    ::testing::AddGlobalTestEnvironment(new FixturesEnvironment);
    // The value only makes the lambda run during static initialisation, before the tests start;
    // gtest owns and deletes the environment.
    return true;
}();

}  // namespace

}  // namespace testsupport
