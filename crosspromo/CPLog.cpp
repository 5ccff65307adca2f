// The kit's prefixed, level-filtered log over the engine log.
#include "crosspromo/CPLog.h"

#include <string>

#include "engine/core/Log.h"

namespace SDKBundle {

namespace {
std::string Prefixed(std::string_view text) {
    std::string out("CPLog : ");
    out += text;
    return out;
}
}  // namespace

void CPLog::Log(std::string_view text, LogLevel level) {
    // With Level at DEBUG (2), an INFO text (1) is dropped and an ERROR text (3) is written. OFF
    // (4) needs its own test, since as a text's level it would otherwise pass any filter.
    if (level >= Level && level != LogLevel::OFF) engine::log::Info(Prefixed(text));
}

void CPLog::LogWarning(std::string_view text) {
    if (Level <= LogLevel::DEBUG) engine::log::Warning(Prefixed(text));
}

void CPLog::LogError(std::string_view text) {
    if (Level <= LogLevel::ERROR) engine::log::Error(Prefixed(text));
}

}  // namespace SDKBundle
