// Region code from the option, the environment or the POSIX locale.
#include "engine/net/Region.h"

#include <cctype>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {

namespace {
// The region comes from the first source that answers: test override, stored option, environment
// variable, then the locale variables. Option and environment codes pass through Normalize first,
// while a test override is returned as given, even when empty.
std::optional<std::string> g_option;
std::optional<std::string> g_testOverride;
}  // namespace

std::optional<std::string> Region::Normalize(std::string_view code) {
    if (code.size() != 2) return std::nullopt;
    std::string out;
    for (char c : code) {
        // The cast keeps negative char values out of isalpha, where they are undefined, and the
        // 0x7f test rejects letters that a non-ASCII C locale would accept.
        if (!std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) > 0x7f) return std::nullopt;
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string Region::FromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    const size_t end = locale.find_first_of(".@");
    const std::string_view name = locale.substr(0, end);
    const size_t sep = name.find_first_of("_-");
    if (sep == std::string_view::npos) return "";
    // "zh_Hant_TW" gives "", because everything after the first separator ("Hant_TW") must be two
    // letters.
    return Normalize(name.substr(sep + 1)).value_or("");
}

std::string Region::Current() {
    if (g_testOverride) return *g_testOverride;
    if (g_option) return *g_option;
    if (const char* env = std::getenv("TOLLWAY_REGION"); env && *env) {
        if (auto code = Normalize(env)) return *code;
        log::Warning("TOLLWAY_REGION is not a two-letter region code; using the locale");
    }
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // LC_ALL=C therefore gives "" even when LANG is fr_FR.
        const char* value = std::getenv(var);
        // The first variable that is set decides, as for the locale itself.
        if (value && *value) return FromLocale(value);
    }
    return "";
}

bool Region::SetOption(std::string_view code) {
    auto normalized = Normalize(code);
    if (!normalized) return false;
    g_option = *normalized;
    return true;
}

void Region::ClearOption() { g_option.reset(); }

void Region::SetOverrideForTests(std::optional<std::string> code) { g_testOverride = std::move(code); }

}  // namespace engine
