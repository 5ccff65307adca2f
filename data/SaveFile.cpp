// Atomic replacement, bounded reading and moving aside of the save file.
#include "data/SaveFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Game {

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

}  // namespace

std::string SaveFile::TempPath(const std::string& path) { return path + ".tmp"; }

SaveFile::ReadResult SaveFile::Read(const std::string& path) {
    ReadResult result;
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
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
    if (static_cast<uint64_t>(st.st_size) > kMaxReadSize) {
        result.status = ReadStatus::TooLarge;
        result.error = path + " is " + std::to_string(st.st_size) + " bytes, too large for a save file";
        return result;
    }
    result.bytes.reserve(static_cast<size_t>(st.st_size));
    uint8_t buffer[16384];
    for (;;) {
        // Never more than one byte past the limit: enough to tell a file that
        // grew while being read from one that is exactly at it.
        const size_t room = static_cast<size_t>(kMaxReadSize + 1 - result.bytes.size());
        const ssize_t n = ::read(fd.get(), buffer, std::min(sizeof buffer, room));
        if (n < 0) {
            if (errno == EINTR) continue;
            result.status = ReadStatus::Error;
            result.error = ErrnoText("cannot read", path, errno);
            result.bytes.clear();
            return result;
        }
        if (n == 0) break;
        if (result.bytes.size() + static_cast<size_t>(n) > kMaxReadSize) {
            result.status = ReadStatus::TooLarge;
            result.error = path + " grew past the size limit while being read";
            result.bytes.clear();
            return result;
        }
        result.bytes.insert(result.bytes.end(), buffer, buffer + n);
    }
    result.status = ReadStatus::Ok;
    return result;
}

bool SaveFile::WriteAtomically(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
    const std::string temp = TempPath(path);
    bool ok = false;
    {
        Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (fd.get() < 0) {
            error = ErrnoText("cannot create", temp, errno);
            return false;
        }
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
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = ErrnoText("cannot replace", path, errno);
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself lives in the folder; flush it so it survives power loss.
    const std::string folder = FolderOf(path);
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0 || ::fsync(dir.get()) != 0) {
        // The new file is in place and complete; only its durability across a
        // power cut is not confirmed. Report it, but the data is written.
        error = ErrnoText("cannot flush folder", folder, errno);
    }
    return true;
}

std::string SaveFile::UtcStamp(uint32_t utcSeconds) {
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    return text;
}

std::string SaveFile::MoveAside(const std::string& path, uint32_t utcSeconds, std::string& error) {
    namespace fs = std::filesystem;
    const std::string stem = path + ".unreadable-" + UtcStamp(utcSeconds);
    std::string target = stem;
    std::error_code ec;
    for (int n = 1; fs::exists(target, ec) || fs::is_symlink(target, ec); ++n) target = stem + "-" + std::to_string(n);
    // link + unlink, not rename: a rename would silently replace a copy that
    // appeared meanwhile, and no copy is ever replaced.
    if (::link(path.c_str(), target.c_str()) != 0) {
        error = ErrnoText("cannot move aside", path, errno);
        return {};
    }
    if (::unlink(path.c_str()) != 0) {
        error = ErrnoText("cannot move aside", path, errno);
        ::unlink(target.c_str());
        return {};
    }
    // The newest few copies are enough to investigate; a player whose file
    // breaks again and again should not fill the folder.
    const std::string prefix = fs::path(path).filename().string() + ".unreadable-";
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(FolderOf(path), ec)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) copies.push_back(entry.path());
    }
    std::sort(copies.begin(), copies.end(), [&](const fs::path& a, const fs::path& b) {
        std::error_code e1, e2;
        const auto ta = fs::last_write_time(a, e1), tb = fs::last_write_time(b, e2);
        return ta != tb ? ta > tb : a.filename().string() > b.filename().string();
    });
    for (size_t i = kKeptAside; i < copies.size(); ++i) {
        if (copies[i].filename() != fs::path(target).filename()) fs::remove(copies[i], ec);
    }
    return target;
}

}  // namespace Game
