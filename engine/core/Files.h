// Reading and replacing files a player or a designer can swap for anything:
// reads are bounded and refuse what is not a regular file without blocking
// on it (a FIFO, a terminal, a device), and writes go to an exclusively
// created temporary beside the target that is renamed over it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class Files {
public:
    // Error: there is something at the path, but it could not be read or is
    // not a regular file. TooLarge: it holds more than the caller takes.
    enum class ReadStatus { Ok, Missing, Error, TooLarge };
    struct ReadResult {
        ReadStatus status = ReadStatus::Missing;
        std::string bytes;
        std::string error;  // set when status is Error or TooLarge
        bool ok() const { return status == ReadStatus::Ok; }
    };

    // Reads at most `maxBytes` (plus one byte to tell a file that grew past
    // the limit). `what` names the kind of file in the messages ("a save file").
    static ReadResult ReadBounded(const std::string& path, uint64_t maxBytes, std::string_view what = "this file");

    // Replaces `path` with `bytes`: the temporary file is created exclusively
    // (never through a link planted under its name) with a name no other
    // writer uses, flushed, and renamed over the target. A target that is a
    // symbolic link is written through: the file it points at is replaced,
    // the link stays. A target that is not a regular file (a device, a
    // folder, a FIFO, a link to one, a link to nothing) is refused untouched.
    // On failure nothing is left behind and `error` says why. A true result
    // with `error` set means the new file is in place but the folder could
    // not be flushed.
    static bool WriteAtomically(const std::string& path, std::span<const uint8_t> bytes, std::string& error);
    static bool WriteAtomically(const std::string& path, std::string_view text, std::string& error);

    // Temporaries of `path` are named "<path>.tmp-XXXXXX".
    static std::string TempPrefix(const std::string& path) { return path + ".tmp"; }
    // Removes temporaries left beside `path` by writes that were cut short
    // (links are removed, never followed). Only for a file one process owns.
    static void RemoveStaleTemporaries(const std::string& path);
};

}  // namespace engine
