// Starting xdg-open for an address, reaping it on a detached thread so no
// zombie process stays behind.
#include "engine/net/UrlOpener.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "engine/core/Log.h"

// Two entry points check their input in different ways and then share one exit. Open passes its
// text through IsAllowed, while OpenPage wants an existing .html file and builds the address with
// FileAddress. The accepted address goes to the hook when one is set, otherwise to Launch. True
// from Launch means that the opener was started, not that a page appeared.
extern char** environ;

namespace engine {

bool UrlOpener::IsAllowed(std::string_view url) {
    if (url.empty() || url.size() > 8192) return false;
    if (std::any_of(url.begin(), url.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u < 0x20 || u == 0x7f || c == ' ';
        })) {
        return false;
    }
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme(url.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](char c) { return std::tolower(static_cast<unsigned char>(c)); });
    if (scheme == "mailto") return colon + 1 < url.size();
    if (scheme == "http" || scheme == "https") {
        const std::string_view rest = url.substr(colon + 1);
        return rest.size() > 2 && rest.substr(0, 2) == "//";
    }
    return false;
}

namespace {

bool Launch(const std::string& address);

}  // namespace

std::string UrlOpener::FileAddress(const std::string& absolutePath) {
    std::string out = "file://";
    for (char c : absolutePath) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            // Room for '%', two hex digits and the terminator: a space becomes %20.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", u);
            out += hex;
        }
    }
    return out;
}

bool UrlOpener::OpenPage(const std::string& htmlFile) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Symbolic links and ".." are resolved first, so the extension test below sees the real file's
    // name, not a link's.
    const fs::path path = fs::weakly_canonical(fs::absolute(htmlFile, ec), ec);
    if (ec || path.extension() != ".html" || !fs::is_regular_file(path, ec)) {
        log::Warning("UrlOpener: no page at \"" + htmlFile.substr(0, 200) + "\"");
        return false;
    }
    const std::string address = FileAddress(path.string());
    if (hook) return hook(address);
    return Launch(address);
}

bool UrlOpener::Open(std::string_view url) {
    if (!IsAllowed(url)) {
        log::Warning("UrlOpener: refused to open \"" + std::string(url.substr(0, 200)) + "\"");
        return false;
    }
    const std::string address(url);
    if (hook) return hook(address);
    return Launch(address);
}

namespace {

bool Launch(const std::string& address) {
#ifdef __EMSCRIPTEN__
    // A new tab of the player's browser; the page itself stays.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, address.c_str());
    return true;
#else
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    // The address travels as one argv entry, so no shell splits or expands it. Errors come back as
    // the return value, not through errno.
    const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        log::Error("UrlOpener: could not start xdg-open for " + address);
        return false;
    }
    // waitpid blocks until the child ends, so it runs off the calling thread; pid is captured by
    // value because Launch returns before that.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
#endif
}

}  // namespace

}  // namespace engine
