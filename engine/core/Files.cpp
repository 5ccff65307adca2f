// Bounded, non-blocking reads and exclusive-temporary atomic writes.
#include "engine/core/Files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

std::string ErrnoText(std::string_view step, const std::string& path, int err) {
    return std::string(step) + " " + path + ": " + std::strerror(err);
}

std::string FolderOf(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    // Closes now and reports the result; close can report a deferred write error.
    int Close() {
        const int r = ::close(m_fd);
        m_fd = -1;
        return r;
    }

private:
    int m_fd;
};

// Where a write to `path` really goes: the path itself, or the regular file a
// symbolic link at it leads to. Empty with `error` set when it may not be
// replaced.
std::string WriteTarget(const std::string& path, std::string& error) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return path;
        error = ErrnoText("cannot look at", path, errno);
        return {};
    }
    std::string target = path;
    if (S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (!::realpath(path.c_str(), resolved)) {
            error = ErrnoText("cannot follow the link", path, errno);
            return {};
        }
        target = resolved;
        if (::lstat(target.c_str(), &st) != 0) {
            error = ErrnoText("cannot look at", target, errno);
            return {};
        }
    }
    if (!S_ISREG(st.st_mode)) {
        error = (target == path ? path : path + " (a link to " + target + ")") + " is not a regular file";
        return {};
    }
    return target;
}

// The process's umask, read once: umask() can only be read by setting it.
mode_t Umask() {
    static const mode_t mask = [] {
        const mode_t m = ::umask(022);
        ::umask(m);
        return m;
    }();
    return mask;
}

mode_t ModeFor(const std::string& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
    // A file the game cannot read back is no save: owner read and write stay
    // whatever the mask says (a browser's file system starts with 0777).
    return (0644 & ~Umask()) | S_IRUSR | S_IWUSR;
}

}  // namespace

Files::ReadResult Files::ReadBounded(const std::string& path, uint64_t maxBytes, std::string_view what) {
    ReadResult result;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a
    // writer forever. The kind is checked on the descriptor, so nothing can
    // be swapped in between.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        if (errno == ENOENT) return result;  // Missing
        result.status = ReadStatus::Error;
        result.error = ErrnoText("cannot open", path, errno);
        return result;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        result.status = ReadStatus::Error;
        result.error = ErrnoText("cannot stat", path, errno);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.status = ReadStatus::Error;
        result.error = path + " is not a regular file";
        return result;
    }
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        result.status = ReadStatus::TooLarge;
        result.error = path + " is " + std::to_string(st.st_size) + " bytes, too large for " + std::string(what);
        return result;
    }
    result.bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[16384];
    for (;;) {
        // Never more than one byte past the limit: enough to tell a file that
        // grew while being read from one that is exactly at it.
        const uint64_t room = maxBytes + 1 - result.bytes.size();
        const ssize_t n = ::read(fd.get(), buffer, static_cast<size_t>(std::min<uint64_t>(sizeof buffer, room)));
        if (n < 0) {
            if (errno == EINTR) continue;
            result.status = ReadStatus::Error;
            result.error = ErrnoText("cannot read", path, errno);
            result.bytes.clear();
            return result;
        }
        if (n == 0) break;
        if (result.bytes.size() + static_cast<uint64_t>(n) > maxBytes) {
            result.status = ReadStatus::TooLarge;
            result.error = path + " grew past the size limit while being read";
            result.bytes.clear();
            return result;
        }
        result.bytes.append(buffer, static_cast<size_t>(n));
    }
    result.status = ReadStatus::Ok;
    return result;
}

bool Files::WriteAtomically(const std::string& path, std::string_view text, std::string& error) {
    return WriteAtomically(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}

bool Files::WriteAtomically(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
    const std::string target = WriteTarget(path, error);
    if (target.empty()) return false;
    std::string temp = TempPrefix(target) + "-XXXXXX";
    bool ok = false;
    {
        // mkostemp opens with O_CREAT | O_EXCL: a name that exists, a link
        // included, is never opened, and the random part keeps two writers
        // of the same file from sharing one temporary.
        Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
        if (fd.get() < 0) {
            error = ErrnoText("cannot create", TempPrefix(target), errno);
            return false;
        }
        // mkostemp makes the file private: a replaced file keeps its mode, a
        // new one gets what a plain create would have.
        ::fchmod(fd.get(), ModeFor(target));
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                error = ErrnoText("cannot write", temp, errno);
                break;
            }
            done += static_cast<size_t>(n);
        }
        if (done == bytes.size()) {
            if (::fsync(fd.get()) != 0) {
                error = ErrnoText("cannot flush", temp, errno);
            } else if (fd.Close() != 0) {
                error = ErrnoText("cannot close", temp, errno);
            } else {
                ok = true;
            }
        }
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        error = ErrnoText("cannot replace", target, errno);
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself lives in the folder; flush it so it survives power loss.
    const std::string folder = FolderOf(target);
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0 || ::fsync(dir.get()) != 0) {
        // The new file is in place and complete; only its durability across a
        // power cut is not confirmed. Report it, but the data is written.
        error = ErrnoText("cannot flush folder", folder, errno);
    }
    return true;
}

void Files::RemoveStaleTemporaries(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path p(path);
    const std::string prefix = p.filename().string() + ".tmp";
    std::error_code ec;
    fs::directory_iterator it(p.parent_path().empty() ? fs::path(".") : p.parent_path(), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The old fixed name too, left by earlier versions.
        const bool ours = name == prefix || (name.size() == prefix.size() + 7 && name.starts_with(prefix + "-"));
        if (!ours) continue;
        const fs::file_status st = it->symlink_status(ec);
        if (ec) break;
        if (fs::is_regular_file(st) || fs::is_symlink(st)) ::unlink(it->path().c_str());
    }
}

}  // namespace engine
