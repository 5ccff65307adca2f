// The device's two-letter region code ("FR"), read from the locale settings
// (LC_ALL, then LC_MESSAGES, then LANG). `--region XX` and TOLLWAY_REGION
// override it. Empty when no region can be told.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Region {
public:
    static std::string Current();
    // "fr_FR.UTF-8" → "FR"; "C", "POSIX" and bare languages give "".
    static std::string FromLocale(std::string_view locale);
    // Two ASCII letters, upper-cased; nothing for anything else.
    static std::optional<std::string> Normalize(std::string_view code);

    static bool SetOption(std::string_view code);  // --region; false when invalid
    // Forgets the --region choice: the locale decides again, as at a start
    // without the option.
    static void ClearOption();
    static void SetOverrideForTests(std::optional<std::string> code);
};

}  // namespace engine
