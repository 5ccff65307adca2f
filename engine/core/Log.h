// Logging with levels to stderr and, once opened, to "tollway.log" in the data
// folder. Extra sinks (tests, an in-game console) can be added. Safe to call
// from any thread.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace engine::log {

enum class Level { Debug, Info, Warning, Error };
const char* LevelName(Level l);

void Write(Level level, std::string_view msg);
void Debug(std::string_view msg);
void Info(std::string_view msg);
void Warning(std::string_view msg);
void Error(std::string_view msg);

// Text from outside the game (names read from a file, a server's answer) made
// safe to put into one log line: newlines, other control characters (ANSI
// escapes included), backslashes, double quotes and bytes that are not UTF-8
// come out as \n, \x1b, \\, \" and the like, and the text is cut after
// maxBytes of output with a note of how many input bytes were left out.
inline constexpr size_t kUntrustedTextLimit = 160;
std::string Untrusted(std::string_view text, size_t maxBytes = kUntrustedTextLimit);

void SetLevel(Level l);  // messages below are dropped everywhere
void SetConsoleEnabled(bool on);

using SinkId = size_t;
SinkId AddSink(std::function<void(Level, std::string_view)> sink);
void RemoveSink(SinkId id);

// Opens (truncating) the log file; an existing file is kept as
// "<name>.prev" so the last session's log survives one restart.
bool OpenFile(const std::string& path);
void CloseFile();

}  // namespace engine::log

namespace engine {

// The game's "logs plain texts" entry points.
struct Debug {
    static void Log(std::string_view msg) { log::Info(msg); }
    static void LogWarning(std::string_view msg) { log::Warning(msg); }
    static void LogError(std::string_view msg) { log::Error(msg); }
};

}  // namespace engine
