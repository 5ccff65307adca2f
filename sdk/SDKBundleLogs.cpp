// The SDK bundle's prefixed, level-filtered log over the engine log.
#include "sdk/SDKBundleLogs.h"

#include <string>

#include "engine/core/Log.h"
#include "sdk/SDKBundleVersion.h"

namespace SDKBundle {

namespace {
// Filters each text against the class-wide Level and hands what passes to the engine log; the
// prefixed copy is built only once a text has passed.
constexpr std::string_view kPrefix = "SDKBundleLog : ";

std::string Prefixed(std::string_view log) {
    std::string out(kPrefix);
    out += log;
    return out;
}
}  // namespace

void SDKBundleLogs::Log(std::string_view log, LogLevel level) {
    if (Level <= level) engine::log::Info(Prefixed(log));
}

void SDKBundleLogs::LogWarning(std::string_view log) {
    if (Level <= LogLevel::DEBUG) engine::log::Warning(Prefixed(log));
}

void SDKBundleLogs::LogError(std::string_view log) {
    if (Level <= LogLevel::ERROR) engine::log::Error(Prefixed(log));
}

// Bypasses both the filter and the prefix, so the version goes to the engine log even with Level
// at OFF.
void SDKBundleLogs::LogVersion() { engine::log::Info("SDK Bundle Version : " + SDKBundleVersion::GetVersion()); }

}  // namespace SDKBundle
