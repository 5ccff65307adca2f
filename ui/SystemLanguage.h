// The language a first start speaks: the device's preferred language when
// the game ships it, else English.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Game::UI {

// Locale names as the system gives them ("de_DE.UTF-8", "fr-CA", "ja"),
// most preferred first.
std::vector<std::string> SystemLocales();
// The first of `locales` whose language is in `available` (names such as
// "German"); "English" when none is.
std::string LanguageForLocales(const std::vector<std::string>& locales, const std::vector<std::string>& available);
// A language named on a command line: its name in any case ("german") or its
// two-letter code ("de"); empty when it is neither.
std::string LanguageNamed(std::string_view nameOrCode);
// Its two-letter code ("de" for "German"); empty for an unknown name.
std::string LanguageCode(std::string_view name);
// Both together, over the loaded localization tables.
std::string SystemLanguage();

}  // namespace Game::UI
