// `SDKBundleLogs`: the SDK bundle's log. Every text goes to the engine log
// behind "SDKBundleLog : ", filtered by one class-wide level.
#pragma once

#include <string_view>

namespace SDKBundle {

enum class LogLevel { ALL = 0, INFO = 1, DEBUG = 2, ERROR = 3, OFF = 4 };

class SDKBundleLogs {
public:
    static inline LogLevel Level = LogLevel::ALL;

    static void SetLogLevel(LogLevel level) { Level = level; }
    // Written when Level <= level.
    static void Log(std::string_view log, LogLevel level);
    // Written as a warning when Level <= DEBUG.
    static void LogWarning(std::string_view log);
    // Written as an error when Level <= ERROR.
    static void LogError(std::string_view log);
    static void LogVersion();
};

}  // namespace SDKBundle
