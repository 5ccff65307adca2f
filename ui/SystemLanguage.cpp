/*
 * Maps locale names from the environment and SDL to the language names the localization tables
 * use, and back to codes. SystemLanguage gathers the locales in order of preference and takes the
 * first whose language is both in kCodes and available. The lookups by name or code share the same
 * table, so a new language needs its entry there.
 */
#include "ui/SystemLanguage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include <SDL.h>

#include "ui/Localization.h"

namespace Game::UI {

namespace {

// Codes stay in lower case: callers compare them with lower-cased input.
constexpr std::pair<std::string_view, std::string_view> kCodes[] = {
    {"en", "English"}, {"fr", "French"},     {"de", "German"},   {"it", "Italian"},
    {"es", "Spanish"}, {"pt", "Portuguese"}, {"ja", "Japanese"},
};

std::string Lower(std::string_view s) {
    std::string out;
    // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
    // bytes.
    for (char c : s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The game's language for a locale's language code.
std::string_view LanguageOfCode(std::string_view code) {
    for (const auto& [c, name] : kCodes)
        if (c == code) return name;
    return {};
}

void AddEnv(std::vector<std::string>& out, const char* name) {
    const char* v = std::getenv(name);
    if (v && *v) out.emplace_back(v);
}

}  // namespace

std::vector<std::string> SystemLocales() {
    std::vector<std::string> out;
    // LC_ALL overrides every other setting on POSIX systems.
    AddEnv(out, "LC_ALL");
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // SDL ends the array with an entry whose language is null; the single SDL_free below
        // releases the whole block.
        for (const SDL_Locale* l = locales; l->language; ++l) out.emplace_back(l->language);
        SDL_free(locales);
    }
    AddEnv(out, "LANG");
    return out;
}

std::string LanguageForLocales(const std::vector<std::string>& locales, const std::vector<std::string>& available) {
    for (const std::string& locale : locales) {
        // "de_DE.UTF-8", "pt-BR", "ja": the letters before the region.
        std::string code;
        // "de_DE.UTF-8" stops at the underscore and gives "de". A locale such as "C.UTF-8" gives
        // "c", matches no entry and leaves the choice to the next one.
        for (char c : locale) {
            if (!std::isalpha(static_cast<unsigned char>(c))) break;
            code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        const std::string_view name = LanguageOfCode(code);
        if (!name.empty() && std::find(available.begin(), available.end(), name) != available.end())
            return std::string(name);
    }
    return "English";
}

std::string LanguageNamed(std::string_view nameOrCode) {
    const std::string wanted = Lower(nameOrCode);
    for (const auto& [c, name] : kCodes)
        if (wanted == c || wanted == Lower(name)) return std::string(name);
    return {};
}

// The name must match the table exactly, case included, unlike in LanguageNamed.
std::string LanguageCode(std::string_view name) {
    for (const auto& [c, n] : kCodes)
        if (n == name) return std::string(c);
    return {};
}

std::string SystemLanguage() {
    // The list of available languages comes from the tables, so they are loaded before it is read.
    if (!Localization::loaded()) Localization::Load();
    return LanguageForLocales(SystemLocales(), Localization::Languages());
}

}  // namespace Game::UI
