// Log sinks: stderr, the log file and any added callbacks.
#include "engine/core/Log.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace engine::log {

namespace {

// The mutex guards all the other fields. Sinks are held through shared_ptr so Write can copy them
// out and call them after unlocking, even if one is removed meanwhile.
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
    // localtime_r fills a caller-owned struct, unlike localtime with its shared buffer. Years
    // count from 1900 and months from 0, hence the offsets below.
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

// Filters and prints under the lock, so lines from different threads do not interleave, then calls
// a snapshot of the sinks. A sink removed by another thread after the snapshot can still receive
// this one message.
void Write(Level level, std::string_view msg) {
    auto& s = S();
    std::vector<std::shared_ptr<std::function<void(Level, std::string_view)>>> sinks;
    {
        std::lock_guard lock(s.mutex);
        // Relies on the enumerators of Level being declared from least to most severe.
        if (level < s.level) return;
        if (s.console) {
            // A string_view need not end in a zero byte, so the length is passed as the precision,
            // which must be an int.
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

namespace {

// Length of the well-formed UTF-8 sequence at text[i] that is not a C1
// control (U+0080..U+009F, which some terminals obey like ESC), or 0.
size_t PrintableSequence(std::string_view text, size_t i) {
    // Plain char may be signed; without the cast, bytes from 0x80 up could be negative and miss
    // the range checks.
    const auto b = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = b(i);
    size_t len = 0;
    uint32_t cp = 0;
    // Leads 0xc0 and 0xc1 could only start overlong forms, and those above 0xf4 would exceed
    // U+10FFFF, so they fall through to 0.
    if (lead >= 0xc2 && lead <= 0xdf) {
        len = 2;
        cp = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        len = 3;
        cp = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        len = 4;
        cp = lead & 0x07;
    } else {
        return 0;
    }
    if (i + len > text.size()) return 0;
    // Each continuation byte adds six bits. For e2 82 ac the lead gives 0x2, then 0x82, then
    // 0x20ac, the euro sign.
    for (size_t k = 1; k < len; ++k) {
        if ((b(i + k) & 0xc0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3f);
    }
    // An overlong form spends more bytes than its value needs: e0 80 af decodes to 0x2f, below the
    // 0x800 where three bytes begin. Two-byte forms need no test, as leads start at 0xc2.
    const bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    const bool surrogate = cp >= 0xd800 && cp <= 0xdfff;
    const bool lineBreak = cp == 0x2028 || cp == 0x2029;
    if (overlong || surrogate || lineBreak || cp > 0x10ffff || (cp >= 0x80 && cp <= 0x9f)) return 0;
    return len;
}

}  // namespace

// Each pass turns one input character into a complete piece and appends it only if it fits, so the
// cut does not split an escape or a UTF-8 sequence.
std::string Untrusted(std::string_view text, size_t maxBytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(std::min(text.size(), maxBytes) + 16);
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        char piece[8];
        size_t pieceLen = 0;
        size_t consumed = 1;
        if (c == '\\' || c == '"') {
            piece[0] = '\\';
            piece[1] = static_cast<char>(c);
            pieceLen = 2;
        } else if (c == '\n' || c == '\r' || c == '\t') {
            piece[0] = '\\';
            piece[1] = c == '\n' ? 'n' : c == '\r' ? 'r' : 't';
            pieceLen = 2;
        } else if (c >= 0x20 && c < 0x7f) {
            piece[0] = static_cast<char>(c);
            pieceLen = 1;
        } else if (const size_t seq = c >= 0x80 ? PrintableSequence(text, i) : 0; seq > 0) {
            for (size_t k = 0; k < seq; ++k) piece[k] = text[i + k];
            pieceLen = seq;
            consumed = seq;
        } else {
            // Escapes a single byte, 0x1b becoming \x1b. `consumed` stays 1, so after a malformed
            // sequence the scan resumes at the very next byte.
            piece[0] = '\\';
            piece[1] = 'x';
            piece[2] = kHex[c >> 4];
            piece[3] = kHex[c & 0xf];
            pieceLen = 4;
        }
        // With maxBytes 5, "abcd" plus a newline stops here, since the two-byte escape would make
        // 6. The result is abcd...(1 more bytes): the note comes on top of the limit and counts
        // input bytes, not escaped ones.
        if (out.size() + pieceLen > maxBytes) break;
        out.append(piece, pieceLen);
        i += consumed;
    }
    if (i < text.size()) out += "...(" + std::to_string(text.size() - i) + " more bytes)";
    return out;
}

void Debug(std::string_view msg) { Write(Level::Debug, msg); }
void Info(std::string_view msg) { Write(Level::Info, msg); }
void Warning(std::string_view msg) { Write(Level::Warning, msg); }
void Error(std::string_view msg) { Write(Level::Error, msg); }

void SetLevel(Level l) {
    std::lock_guard lock(S().mutex);
    S().level = l;
}
void SetConsoleEnabled(bool on) {
    std::lock_guard lock(S().mutex);
    S().console = on;
}

SinkId AddSink(std::function<void(Level, std::string_view)> sink) {
    std::lock_guard lock(S().mutex);
    // Ids count upwards and are not handed out again after removal, so an old id does not come to
    // name a newer sink.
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
    // The error_code overloads report failure without throwing. A failed rename is ignored, and
    // opening with "w" then truncates the old log.
    if (std::filesystem::exists(path, ec)) std::filesystem::rename(path, path + ".prev", ec);
    s.file = std::fopen(path.c_str(), "w");
    // The previous file is already closed by now, so on failure file logging stays off until a
    // later call succeeds.
    if (!s.file) return false;
    s.path = path;
    return true;
}

void CloseFile() {
    std::lock_guard lock(S().mutex);
    if (S().file) std::fclose(S().file);
    // Write tests this pointer, so clearing it stops file output and makes a second CloseFile
    // harmless.
    S().file = nullptr;
    S().path.clear();
}

}  // namespace engine::log
