// Durable file writing and careful reading for the player's save. A write
// goes to a temporary file beside the target, is flushed to disk, renamed over
// the target and the folder is flushed too, so a crash or power loss at any
// moment leaves either the old file or the new one, never a torn one. The
// temporary is created exclusively under a fresh name, a link to the save is
// written through, and anything else that is not a regular file is refused.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "nrbf/Reader.h"

namespace Game {

class SaveFile {
public:
    // Files larger than the reader takes are not save files of ours; they
    // are refused like a corrupt file after reading one byte past the limit
    // at most, instead of being pulled into memory.
    static constexpr uint64_t kMaxReadSize = nrbf::ReadLimits{}.maxInputBytes;

    // Error: the file is there but could not be read (permission, I/O, not a
    // regular file); its content is unknown, so it must be left alone.
    // TooLarge: it was read far enough to know it is no save of ours.
    enum class ReadStatus { Ok, Missing, Error, TooLarge };
    struct ReadResult {
        ReadStatus status = ReadStatus::Missing;
        std::vector<uint8_t> bytes;
        std::string error;  // set when status is Error or TooLarge
    };

    static ReadResult Read(const std::string& path);

    // Replaces `path` with `bytes` atomically. On failure the previous file is
    // untouched, the temporary file is removed and `error` says what failed.
    // A true result with `error` set means the new file is in place but the
    // folder could not be flushed (its survival of a power cut is unconfirmed).
    static bool WriteAtomically(const std::string& path, std::span<const uint8_t> bytes, std::string& error);

    // What the names of the temporary files a write goes through start with
    // ("<path>.tmp-" and six random characters follow).
    static std::string TempPath(const std::string& path);

    // Moves a corrupt file out of the way as "<path>.unreadable-<UTC
    // timestamp>" so its bytes stay available to support. An existing copy is
    // never replaced (a second one in the same second gets a number); only
    // the newest kKeptAside copies are kept. Returns the new path, or an
    // empty string (with `error` set) when the move failed.
    static std::string MoveAside(const std::string& path, uint32_t utcSeconds, std::string& error);
    static constexpr int kKeptAside = 5;

    // "20240131T235959Z"
    static std::string UtcStamp(uint32_t utcSeconds);
};

}  // namespace Game
