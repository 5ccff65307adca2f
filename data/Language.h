// The languages the game ships texts for. The member names double as the
// names the localization tables know them by, so they must not be renamed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Game::Types {

enum class Language : int32_t {
    English = 0,
    French = 1,
    German = 2,
    Italian = 3,
    Spanish = 4,
    Portuguese = 5,
    Japanese = 6,
};

inline constexpr std::array<std::string_view, 7> kLanguageNames = {"English", "French",     "German",  "Italian",
                                                                   "Spanish", "Portuguese", "Japanese"};

// Member name of a language ("French"); empty for a value outside the enumeration.
inline constexpr std::string_view LanguageName(Language language) {
    const auto i = static_cast<int32_t>(language);
    return i >= 0 && i < static_cast<int32_t>(kLanguageNames.size()) ? kLanguageNames[static_cast<size_t>(i)]
                                                                     : std::string_view{};
}

// The language of that member name, if there is one (exact, case-sensitive).
inline constexpr std::optional<Language> LanguageFromName(std::string_view name) {
    for (size_t i = 0; i < kLanguageNames.size(); ++i) {
        if (kLanguageNames[i] == name) return static_cast<Language>(i);
    }
    return std::nullopt;
}

// The language of a stored integer, if it names one.
inline constexpr std::optional<Language> LanguageFromValue(int32_t value) {
    if (value < 0 || value >= static_cast<int32_t>(kLanguageNames.size())) return std::nullopt;
    return static_cast<Language>(value);
}

}  // namespace Game::Types
