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

void SetLevel(Level l);  // messages below are dropped everywhere
Level GetLevel();
void SetConsoleEnabled(bool on);

using SinkId = size_t;
SinkId AddSink(std::function<void(Level, std::string_view)> sink);
void RemoveSink(SinkId id);

// Opens (truncating) the log file; an existing file is kept as
// "<name>.prev" so the last session's log survives one restart.
bool OpenFile(const std::string& path);
void CloseFile();
std::string filePath();  // empty when no file is open

}  // namespace engine::log

namespace engine {

// The game's "logs plain texts" entry points.
struct Debug {
    static void Log(std::string_view msg) { log::Info(msg); }
    static void LogWarning(std::string_view msg) { log::Warning(msg); }
    static void LogError(std::string_view msg) { log::Error(msg); }
};

}  // namespace engine
