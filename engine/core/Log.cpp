// Log sinks: stderr, the log file and any added callbacks.
#include "engine/core/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace engine::log {

namespace {

struct LogState {
    std::mutex mutex;
    Level level = Level::Info;
    bool console = true;
    std::FILE* file = nullptr;
    std::string path;
    SinkId nextId = 1;
    std::map<SinkId, std::shared_ptr<std::function<void(Level, std::string_view)>>> sinks;
};

LogState& S() {
    static LogState* s = new LogState();  // lives to the very end: logging from static destructors stays safe
    return *s;
}

std::string Timestamp() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    return buf;
}

}  // namespace

const char* LevelName(Level l) {
    switch (l) {
        case Level::Debug: return "Debug";
        case Level::Info: return "Info";
        case Level::Warning: return "Warning";
        case Level::Error: return "Error";
    }
    return "?";
}

void Write(Level level, std::string_view msg) {
    auto& s = S();
    std::vector<std::shared_ptr<std::function<void(Level, std::string_view)>>> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (level < s.level) return;
        if (s.console) {
            std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(msg.size()), msg.data());
        }
        if (s.file) {
            std::fprintf(s.file, "%s [%s] %.*s\n", Timestamp().c_str(), LevelName(level), static_cast<int>(msg.size()),
                         msg.data());
            // Flushed per line so a crash keeps everything up to it.
            std::fflush(s.file);
        }
        for (auto& [id, fn] : s.sinks) sinks.push_back(fn);
    }
    // Outside the lock: a sink may log in turn.
    for (auto& fn : sinks) (*fn)(level, msg);
}

void Debug(std::string_view msg) { Write(Level::Debug, msg); }
void Info(std::string_view msg) { Write(Level::Info, msg); }
void Warning(std::string_view msg) { Write(Level::Warning, msg); }
void Error(std::string_view msg) { Write(Level::Error, msg); }

void SetLevel(Level l) {
    std::lock_guard lock(S().mutex);
    S().level = l;
}
Level GetLevel() {
    std::lock_guard lock(S().mutex);
    return S().level;
}
void SetConsoleEnabled(bool on) {
    std::lock_guard lock(S().mutex);
    S().console = on;
}

SinkId AddSink(std::function<void(Level, std::string_view)> sink) {
    std::lock_guard lock(S().mutex);
    SinkId id = S().nextId++;
    S().sinks[id] = std::make_shared<std::function<void(Level, std::string_view)>>(std::move(sink));
    return id;
}

void RemoveSink(SinkId id) {
    std::lock_guard lock(S().mutex);
    S().sinks.erase(id);
}

bool OpenFile(const std::string& path) {
    std::lock_guard lock(S().mutex);
    auto& s = S();
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
        s.path.clear();
    }
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) std::filesystem::rename(path, path + ".prev", ec);
    s.file = std::fopen(path.c_str(), "w");
    if (!s.file) return false;
    s.path = path;
    return true;
}

void CloseFile() {
    std::lock_guard lock(S().mutex);
    if (S().file) std::fclose(S().file);
    S().file = nullptr;
    S().path.clear();
}

std::string filePath() {
    std::lock_guard lock(S().mutex);
    return S().path;
}

}  // namespace engine::log
