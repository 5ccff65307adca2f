// Appending lines to the simulated SDKs' event log.
#include "sdk/sim/EventLog.h"

#include <ctime>
#include <fstream>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/net/Clock.h"

namespace SDKBundle::sim {

namespace {
// Turns each event into one line of JSON and appends it to the file, which is opened anew for
// every call. The line is built before the lock is taken; the mutex covers the write and the
// failure flag.
std::mutex s_mutex;
bool s_reportedFailure = false;
}  // namespace

std::string EventLog::filePath() {
    return engine::Paths::Join(engine::Paths::persistentDataPath(), std::string(kFileName));
}

std::string EventLog::IsoTime(int64_t utcSeconds) {
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm tm{};
    // Fills the caller's own tm, so threads can format times at once without sharing a buffer.
    gmtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buffer;
}

bool EventLog::Append(std::string_view target, std::string_view event, const nlohmann::json& params) {
    nlohmann::json line = nlohmann::json::object();
    line["time"] = IsoTime(engine::Clock::UtcNowSeconds());
    line["target"] = std::string(target);
    line["event"] = std::string(event);
    line["params"] = params.is_object() ? params : nlohmann::json::object();
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    const std::string path = filePath();
    std::lock_guard lock(s_mutex);
    std::ofstream out(path, std::ios::app | std::ios::binary);
    if (out) out << text;
    // Forces buffered text out now, so a write error shows in the test below.
    if (out) out.flush();
    if (!out) {
        if (!s_reportedFailure) engine::log::Error("Cannot write the analytics event log " + path);
        s_reportedFailure = true;
        return false;
    }
    // A success re-arms the message: the next failure after it is logged again.
    s_reportedFailure = false;
    return true;
}

}  // namespace SDKBundle::sim
