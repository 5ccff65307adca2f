// `CPLog`: the cross-promotion kit's log. Every text goes to the engine log
// behind "CPLog : ", filtered by one class-wide level.
#pragma once

#include <string_view>

namespace SDKBundle {

class CPLog {
public:
    enum class LogLevel { ALL = 0, INFO = 1, DEBUG = 2, ERROR = 3, OFF = 4 };

    static inline LogLevel Level = LogLevel::ALL;

    static void SetLogLevel(LogLevel level) { Level = level; }
    // Written when level >= Level.
    static void Log(std::string_view text, LogLevel level = LogLevel::INFO);
    // Written as a warning when Level <= DEBUG.
    static void LogWarning(std::string_view text);
    // Written as an error when Level <= ERROR.
    static void LogError(std::string_view text);
};

}  // namespace SDKBundle
