// Atomic replacement, bounded reading and moving aside of the save file.
#include "data/SaveFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Files.h"

namespace Game {

namespace {

// Reads, replaces and sets aside the file at a given path. Reading and replacing are handed to
// engine::Files, with a size limit added for reads. MoveAside works on the folder itself: it finds
// a free name built on UtcStamp, links the file there, removes the old name and then trims older
// copies. Failures are returned with an error text, not thrown by these functions themselves.
std::string ErrnoText(std::string_view step, const std::string& path, int err) {
    return std::string(step) + " " + path + ": " + std::strerror(err);
}

// A bare file name has an empty parent path, which cannot be opened as a folder, so "product.sav"
// gives ".", the current one.
std::string FolderOf(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

}  // namespace

std::string SaveFile::TempPath(const std::string& path) { return engine::Files::TempPrefix(path); }

SaveFile::ReadResult SaveFile::Read(const std::string& path) {
    engine::Files::ReadResult file = engine::Files::ReadBounded(path, kMaxReadSize, "a save file");
    ReadResult result;
    result.error = std::move(file.error);
    switch (file.status) {
        case engine::Files::ReadStatus::Ok: result.status = ReadStatus::Ok; break;
        case engine::Files::ReadStatus::Missing: result.status = ReadStatus::Missing; break;
        case engine::Files::ReadStatus::Error: result.status = ReadStatus::Error; break;
        case engine::Files::ReadStatus::TooLarge: result.status = ReadStatus::TooLarge; break;
    }
    result.bytes.assign(file.bytes.begin(), file.bytes.end());
    return result;
}

bool SaveFile::WriteAtomically(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
    return engine::Files::WriteAtomically(path, bytes, error);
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
    // exists follows symbolic links and is false for a dangling one, so is_symlink is asked as
    // well. Names are tried as stem, stem-1, stem-2 and so on.
    for (int n = 1; fs::exists(target, ec) || fs::is_symlink(target, ec); ++n) target = stem + "-" + std::to_string(n);
    // link + unlink, not rename: a rename would silently replace a copy that
    // appeared meanwhile, and no copy is ever replaced.
    if (::link(path.c_str(), target.c_str()) != 0) {
        error = ErrnoText("cannot move aside", path, errno);
        return {};
    }
    if (::unlink(path.c_str()) != 0) {
        // errno is read before the second unlink can overwrite it. That unlink takes the new name
        // away again, which leaves the file under its original name alone.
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
        // Newest first; copies with equal write times are ordered by name, later names first.
        return ta != tb ? ta > tb : a.filename().string() > b.filename().string();
    });
    for (size_t i = kKeptAside; i < copies.size(); ++i) {
        // A link keeps the file's write time, so the copy just made can sort behind older copies;
        // it is exempt because its path is about to be returned.
        if (copies[i].filename() != fs::path(target).filename()) fs::remove(copies[i], ec);
    }
    return target;
}

}  // namespace Game
