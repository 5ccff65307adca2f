// Resolution and checks of the data and content folders.
#include "engine/core/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

#include <SDL.h>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

std::optional<std::string>& DataPath() {
    static std::optional<std::string> p;
    return p;
}
std::optional<std::string>& ContentPath() {
    static std::optional<std::string> p;
    return p;
}

std::string StripSlash(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

std::string EnvOr(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : std::string();
}

// Earlier versions kept their files in "<data home>/Tollway/Tollway". A
// player who had one and starts this version for the first time keeps the
// save: the folder is moved (one rename, same file system) rather than left
// behind for a new game to start beside it.
void AdoptEarlierFolder(const std::string& earlier, const std::string& folder) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(folder, ec)) || !fs::is_directory(earlier, ec)) return;
    fs::rename(earlier, folder, ec);
    if (ec)
        log::Warning("the earlier data folder '" + earlier + "' could not be moved to '" + folder +
                     "': " + ec.message() + "; its save stays there");
    else
        log::Info("data folder moved from '" + earlier + "' to '" + folder + "'");
}

std::string ResolveDataPath() {
    if (auto env = EnvOr("TOLLWAY_DATA_DIR"); !env.empty()) return StripSlash(env);
    // The desktop's per-user data folder; a relative XDG_DATA_HOME is invalid
    // and ignored like an unset one.
    std::string base;
    if (auto xdg = EnvOr("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/')
        base = StripSlash(xdg);
    else if (auto home = EnvOr("HOME"); !home.empty() && home.front() == '/')
        base = StripSlash(home) + "/.local/share";
    if (!base.empty()) {
        const std::string folder = base + "/tollway";
        AdoptEarlierFolder(base + "/Tollway/Tollway", folder);
        return folder;
    }
    if (char* pref = SDL_GetPrefPath("Tollway", "Tollway")) {
        std::string p = pref;
        SDL_free(pref);
        return StripSlash(p);
    }
    // No home folder to speak of (a bare container): keep the files next to
    // where the game was started rather than nowhere.
    log::Warning(std::string("no per-user data folder available (") + SDL_GetError() + "); using ./tollway-data");
    return "tollway-data";
}

std::string ResolveContentPath() {
    if (auto env = EnvOr("TOLLWAY_CONTENT_DIR"); !env.empty()) return StripSlash(env);
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // An installed game (<prefix>/bin/tollway) reads <prefix>/share/tollway.
    // It comes before the build's folder so a package installed on a machine
    // that also holds the sources runs its own content.
    if (!ec) {
        const fs::path installed = exe.parent_path().parent_path() / "share" / "tollway";
        std::error_code dec;
        if (fs::is_regular_file(installed / "config.json", dec)) return installed.lexically_normal().string();
    }
#ifdef TOLLWAY_DEFAULT_CONTENT_DIR
    {
        std::error_code dec;
        if (fs::is_directory(TOLLWAY_DEFAULT_CONTENT_DIR, dec)) return TOLLWAY_DEFAULT_CONTENT_DIR;
    }
#endif
    if (!ec) return (exe.parent_path() / "content").string();
    return "content";
}

}  // namespace

std::string Paths::DefaultPersistentDataPath() {
    std::string folder = ResolveDataPath();
    std::error_code ec;
    fs::create_directories(folder, ec);
    return folder;
}

std::string Paths::persistentDataPath() {
    auto& p = DataPath();
    if (!p) p = DefaultPersistentDataPath();
    return *p;
}

std::string Paths::contentPath() {
    auto& p = ContentPath();
    if (!p) p = ResolveContentPath();
    return *p;
}

void Paths::SetPersistentDataPath(std::string path) { DataPath() = StripSlash(std::move(path)); }
void Paths::SetContentPath(std::string path) { ContentPath() = StripSlash(std::move(path)); }

bool Paths::EnsurePersistentDataPath(std::string* error) {
    const std::string dir = persistentDataPath();
    auto fail = [&](const std::string& why) {
        if (error) *error = "cannot use data folder '" + dir + "': " + why;
        return false;
    };
    if (dir.empty()) return fail("empty path");
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return fail(ec.message());
    if (!fs::is_directory(dir, ec)) return fail("not a folder");
    // A folder can exist and still refuse writes (read-only mount, wrong owner).
    const std::string probe = Join(dir, ".write-probe-" + std::to_string(::getpid()));
    // The cause is said as the system gives it: a full disk is not a folder
    // the player lacks the rights to.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return fail(std::string("not writable (") + std::strerror(errno) + ")");
    const bool wrote = ::write(fd, "ok", 2) == 2 && ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    ::unlink(probe.c_str());
    if (!wrote) return fail(std::string("cannot write in it (") + std::strerror(err) + ")");
    return true;
}

std::string Paths::Join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

}  // namespace engine
