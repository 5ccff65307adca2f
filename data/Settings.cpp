// The settings registry, its file and command-line overrides, and the
// settings that belong to no single layer.
#include "data/Settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/Paths.h"
#include "engine/net/WebRequest.h"

namespace Game {

namespace {

using nlohmann::json;

// Keeps named, typed settings in one process-wide map that is filled with the built-in entries on
// first use and can be extended through Register. Text assignments and JSON values are converted
// to the setting's type, then Store runs its check and marks the entry overridden; the typed
// getters read back through As, which refuses a mismatched type. A bad registration is a
// std::logic_error, while a bad name or value is a SettingError. Sources have no rank, so the last
// one applied wins. The map has no lock: changes must not overlap with other calls from another
// thread.
struct Entry {
    SettingDefinition definition;
    SettingValue value;
    bool overridden = false;
};

// Like the other checks, returns an empty string for an accepted value and otherwise the text
// Store puts after the setting's name. std::get requires the string alternative, so attach this to
// String settings only. The comparison covers just the lower-case scheme prefix; the rest of the
// address is not parsed.
std::string CheckUrl(const SettingValue& v) {
    const auto& s = std::get<std::string>(v);
    if (s.empty() || s.starts_with("http://") || s.starts_with("https://")) return {};
    return "expected an http:// or https:// address, or empty";
}

// Either letter case passes, but separators do not: an id written with dashes is longer than 32
// characters and is refused. The ranges are spelled out, so the result does not depend on the
// locale.
std::string CheckHexId(const SettingValue& v) {
    const auto& s = std::get<std::string>(v);
    const bool ok = s.size() == 32 && std::all_of(s.begin(), s.end(), [](char c) {
                        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
                    });
    return ok ? std::string() : "expected 32 hexadecimal digits";
}

// Under a millisecond the transfer library reads "no limit"; past an hour
// the conversion to milliseconds is not worth trusting: the request itself
// refuses both, so the setting does too, with the range.
std::string CheckTimeout(const SettingValue& v) {
    const double d = std::get<double>(v);
    if (engine::WebRequest::IsValidTimeout(d)) return {};
    std::ostringstream text;
    // The limits are printed from the request's own constants, so the message follows them if they
    // change.
    text << "must be between " << engine::WebRequest::kMinTimeoutSeconds << " and "
         << engine::WebRequest::kMaxTimeoutSeconds << " seconds";
    return text.str();
}

// Download size limits, counted after decompression. Zero or less would
// mean "no limit" to the request; past 1 GiB the limit protects nothing.
constexpr int64_t kMaxBodyLimitBytes = int64_t{1} << 30;

// Both ends are included: 1 and 1073741824 pass, 0 and 1073741825 are refused.
std::string CheckBodyLimit(const SettingValue& v) {
    const int64_t n = std::get<int64_t>(v);
    if (n >= 1 && n <= kMaxBodyLimitBytes) return {};
    return "must be between 1 and " + std::to_string(kMaxBodyLimitBytes) + " bytes";
}

// Declared ahead because Registry's initializer calls it, while its definition needs Add, which
// comes later.
void RegisterBuiltins(std::map<std::string, Entry, std::less<>>& entries);

// Building the map inside the first call means that code registering a setting during static
// initialization in another source file still finds the built-ins in place. The initializer fills
// a local map passed by reference; calling Registry() from there would re-enter the initialization
// of the same static, which is undefined. std::less<> lets find and contains take a string_view
// without building a string.
std::map<std::string, Entry, std::less<>>& Registry() {
    static std::map<std::string, Entry, std::less<>> entries = [] {
        std::map<std::string, Entry, std::less<>> e;
        RegisterBuiltins(e);
        return e;
    }();
    return entries;
}

// The first registration wins. Repeating a name with the same type changes nothing: the original
// default, help and check stay, and so does a value already overridden. The same name with another
// type throws, because existing readers expect the first type.
void Add(std::map<std::string, Entry, std::less<>>& entries, SettingDefinition d) {
    auto it = entries.find(d.name);
    if (it != entries.end()) {
        if (it->second.definition.type != d.type) {
            throw std::logic_error("setting " + d.name + " registered again with another type");
        }
        return;
    }
    // A default has to pass its own check, which is what lets ResetValues assign defaults without
    // running the checks again.
    if (d.check) {
        std::string problem = d.check(d.defaultValue);
        if (!problem.empty()) throw std::logic_error("default of setting " + d.name + ": " + problem);
    }
    // Name and value are copied out first because the emplace call moves from d, and the order in
    // which its arguments are evaluated is not fixed.
    std::string name = d.name;
    SettingValue value = d.defaultValue;
    entries.emplace(std::move(name), Entry{std::move(d), std::move(value), false});
}

void RegisterBuiltins(std::map<std::string, Entry, std::less<>>& e) {
    using T = SettingType;
    // This goes straight to Add and so skips Register's comparison of the default with the type;
    // each default must therefore be written in the exact alternative, such as int64_t{0}, 10.0 or
    // std::string(...). The helper takes check before secret, the reverse of their order in
    // SettingDefinition.
    auto def = [&](std::string name, T type, SettingValue v, std::string help,
                   std::function<std::string(const SettingValue&)> check = {}, bool secret = false) {
        Add(e, SettingDefinition{std::move(name), type, std::move(v), std::move(help), secret, std::move(check)});
    };
    def("remoteTuningUrl", T::String, std::string(), "address of the remote tuning file; empty: no download", CheckUrl);
    def("crossPromoProdUrl", T::String, std::string(),
        "base address of the production cross-promotion server (no trailing slash); empty: no requests", CheckUrl);
    def("crossPromoPreprodUrl", T::String, std::string(),
        "base address of the pre-production cross-promotion server; empty: no requests", CheckUrl);
    // The choice is compared exactly, so "prod" in lower case is refused; adAgent below works the
    // same way.
    def("crossPromoServer", T::String, std::string("PROD"),
        "cross-promotion server the kit talks to: \"PROD\" (crossPromoProdUrl) or \"PREPROD\" (crossPromoPreprodUrl)",
        [](const SettingValue& v) {
            const auto& s = std::get<std::string>(v);
            return s == "PROD" || s == "PREPROD" ? std::string() : std::string("expected PROD or PREPROD");
        });
    def("crossPromoGameId", T::Int, int64_t{0}, "app id of the game at the cross-promotion server (32-bit integer)",
        [](const SettingValue& v) {
            const int64_t id = std::get<int64_t>(v);
            // Integers are held in 64 bits, so the narrower range has to be enforced here:
            // 2147483648 parses as an integer but is refused.
            return id >= 0 && id <= INT32_MAX ? std::string() : std::string("expected an integer from 0 to 2147483647");
        });
    def("webTimeoutSeconds", T::Float, 10.0, "time limit of one web request, seconds", CheckTimeout);
    def("webConnectTimeoutSeconds", T::Float, 5.0, "time limit to connect to a server, seconds", CheckTimeout);
    // int64_t{1} << 20 is 1048576 bytes (1 MiB), and mediaMaxBytes below comes to 33554432 (32
    // MiB).
    def("tuningMaxBytes", T::Int, int64_t{1} << 20,
        "largest remote tuning answer accepted, bytes after decompression; a larger one fails like a network error",
        CheckBodyLimit);
    def("campaignMaxBytes", T::Int, int64_t{1} << 20,
        "largest cross-promotion campaign answer accepted, bytes after decompression", CheckBodyLimit);
    def("mediaMaxBytes", T::Int, int64_t{32} << 20,
        "largest cross-promotion picture or video accepted, bytes after decompression", CheckBodyLimit);
    def("interstitialAdUnitId", T::String, std::string("0000000000000000000000000000000a"),
        "interstitial ad unit id (32 hex digits)", CheckHexId);
    def("rewardedAdUnitId", T::String, std::string("0000000000000000000000000000000b"),
        "rewarded-video ad unit id (32 hex digits)", CheckHexId);
    // The trailing true marks this as secret, so HelpText prints "hidden" in place of the value.
    // The check's message likewise gives the expected length, not the text it received.
    def(
        "attributionDevKey", T::String, std::string("LocalAttributionKey000"),
        "attribution developer key (22 characters)",
        [](const SettingValue& v) {
            return std::get<std::string>(v).size() == 22 ? std::string() : std::string("expected 22 characters");
        },
        true);
    def("androidAppId", T::String, std::string("com.tollway.game"), "application id on the Android store");
    def("iosAppId", T::String, std::string("id0000000000"), "application id on the iOS store");
    def("storePageUrl", T::String, std::string(), "store page opened by the rating prompt; empty: none", CheckUrl);
    def("privacyPolicyUrl", T::String, std::string(),
        "privacy policy page of the consent popup; empty: the page shipped with the game", CheckUrl);
    def("GDPR", T::Bool, true, "ask for consent in the regions that need it");
    def("useCPKit", T::Bool, false, "attach the cross-promotion kit");
    def("adAgent", T::String, std::string("editor"),
        "ad agent: \"editor\" (simulated ad screens) or \"mediation\" (over the simulated ad network)",
        [](const SettingValue& v) {
            const auto& s = std::get<std::string>(v);
            return s == "editor" || s == "mediation" ? std::string() : std::string("expected editor or mediation");
        });
    // SavedDatas::SaveDatas reads this each time it builds the file's bytes, so a changed value
    // takes effect with the next save.
    def("saveLibraryName", T::String, std::string("TollGame, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null"),
        "library name the save file records for the game's classes", [](const SettingValue& v) {
            return std::get<std::string>(v).empty() ? std::string("must not be empty") : std::string();
        });
}

// The reference stays valid while other settings are registered, since std::map does not move its
// nodes. It must not be held across LoadFile, which replaces the whole map when it rolls back.
Entry& Find(std::string_view name) {
    auto& entries = Registry();
    auto it = entries.find(name);
    if (it == entries.end()) throw SettingError("unknown setting: " + std::string(name));
    return it->second;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // plain char can hold for non-ASCII bytes.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string ValueText(const SettingValue& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, bool>) {
                return x ? "true" : "false";
            } else if constexpr (std::is_same_v<X, std::string>) {
                return json(x).dump();
            } else if constexpr (std::is_same_v<X, double>) {
                std::ostringstream o;
                o << x;
                return o.str();
            } else {
                return std::to_string(x);
            }
        },
        v);
}

// The check runs before the assignment, so a refused value leaves both the old value and the
// overridden flag as they were. Callers must already have converted the value to the setting's
// type. Storing a value equal to the default still counts as an override.
void Store(Entry& entry, SettingValue value) {
    if (entry.definition.check) {
        std::string problem = entry.definition.check(value);
        if (!problem.empty()) throw SettingError("setting " + entry.definition.name + ": " + problem);
    }
    entry.value = std::move(value);
    entry.overridden = true;
}

template <class T>
const T& As(std::string_view name, SettingType type) {
    // Comparing types first gives the caller an error naming both types instead of
    // std::bad_variant_access. Nothing is converted: GetFloat on an Int setting throws.
    Entry& e = Find(name);
    if (e.definition.type != type) {
        throw SettingError("setting " + std::string(name) + " is a " + std::string(SettingTypeName(e.definition.type)) +
                           ", not a " + std::string(SettingTypeName(type)));
    }
    return std::get<T>(e.value);
}

}  // namespace

std::string_view SettingTypeName(SettingType type) {
    switch (type) {
        case SettingType::Bool: return "bool";
        case SettingType::Int: return "int";
        case SettingType::Float: return "float";
        case SettingType::String: return "string";
    }
    return "";
}

void Settings::Register(SettingDefinition definition) {
    // The enumerators' numeric values must match the positions of the alternatives in
    // SettingValue. This comparison has to come before Add, whose check reads the default with
    // std::get.
    const auto expected = static_cast<size_t>(definition.type);
    if (definition.defaultValue.index() != expected) {
        throw std::logic_error("default of setting " + definition.name + " is not a " +
                               std::string(SettingTypeName(definition.type)));
    }
    Add(Registry(), std::move(definition));
}

void Settings::Register(std::string name, SettingType type, SettingValue defaultValue, std::string help, bool secret) {
    // The empty braces leave check unset, so a setting registered this way accepts any value of
    // its type.
    Register(SettingDefinition{std::move(name), type, std::move(defaultValue), std::move(help), secret, {}});
}

bool Settings::IsRegistered(std::string_view name) { return Registry().contains(name); }

std::vector<SettingDefinition> Settings::List() {
    std::vector<SettingDefinition> out;
    // Definitions come out in name order and carry the defaults, not the current values.
    for (const auto& [name, entry] : Registry()) out.push_back(entry.definition);
    return out;
}

bool Settings::GetBool(std::string_view name) { return As<bool>(name, SettingType::Bool); }
int64_t Settings::GetInt(std::string_view name) { return As<int64_t>(name, SettingType::Int); }
double Settings::GetFloat(std::string_view name) { return As<double>(name, SettingType::Float); }
std::string Settings::GetString(std::string_view name) { return As<std::string>(name, SettingType::String); }
SettingValue Settings::Get(std::string_view name) { return Find(name).value; }
bool Settings::IsOverridden(std::string_view name) { return Find(name).overridden; }

void Settings::Set(std::string_view name, std::string_view text) {
    Entry& e = Find(name);
    const std::string n(name);
    switch (e.definition.type) {
        case SettingType::Bool: {
            const std::string t = Lower(text);
            if (t == "true" || t == "1" || t == "yes" || t == "on") {
                Store(e, true);
            } else if (t == "false" || t == "0" || t == "no" || t == "off") {
                Store(e, false);
            } else {
                throw SettingError("setting " + n + ": expected true or false, got \"" + std::string(text) + "\"");
            }
            return;
        }
        case SettingType::Int: {
            int64_t v = 0;
            const char* end = text.data() + text.size();
            // The whole text must be consumed: "12x" stops at the x and is refused, as are a
            // leading space or plus sign. A number beyond 64 bits sets ec instead of wrapping.
            auto [ptr, ec] = std::from_chars(text.data(), end, v);
            if (text.empty() || ec != std::errc() || ptr != end) {
                throw SettingError("setting " + n + ": expected an integer, got \"" + std::string(text) + "\"");
            }
            Store(e, v);
            return;
        }
        case SettingType::Float: {
            // strtod needs a terminated string, which a string_view does not guarantee, hence the
            // copy.
            const std::string t(text);
            char* end = nullptr;
            const double v = t.empty() ? NAN : std::strtod(t.c_str(), &end);
            // strtod accepts "inf" and "nan" and turns "1e999" into infinity, so the finite test
            // is needed besides the end-of-text test.
            if (t.empty() || end != t.c_str() + t.size() || !std::isfinite(v)) {
                throw SettingError("setting " + n + ": expected a number, got \"" + t + "\"");
            }
            Store(e, v);
            return;
        }
        // Taken verbatim: quotes and spaces are kept, and an empty text is stored if the setting's
        // check allows it.
        case SettingType::String: Store(e, std::string(text)); return;
    }
}

void Settings::SetValue(std::string_view name, const json& value) {
    Entry& e = Find(name);
    const std::string n(name);
    switch (e.definition.type) {
        case SettingType::Bool:
            if (!value.is_boolean())
                throw SettingError("setting " + n + ": expected true or false, got " + value.dump());
            Store(e, value.get<bool>());
            return;
        case SettingType::Int:
            // The JSON library keeps non-negative integers as unsigned, so 9223372036854775808
            // counts as an integer yet would not fit in int64_t; the second test refuses it. A
            // number written as 10.0 is a float and is refused too.
            if (!value.is_number_integer() ||
                (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))) {
                throw SettingError("setting " + n + ": expected an integer, got " + value.dump());
            }
            Store(e, value.get<int64_t>());
            return;
        case SettingType::Float:
            // Whole numbers are fine here: 10 is stored as 10.0.
            if (!value.is_number()) throw SettingError("setting " + n + ": expected a number, got " + value.dump());
            Store(e, value.get<double>());
            return;
        case SettingType::String:
            if (!value.is_string()) throw SettingError("setting " + n + ": expected a string, got " + value.dump());
            Store(e, value.get<std::string>());
            return;
    }
}

void Settings::Apply(std::string_view assignment) {
    // Splitting at the first equals sign lets the value contain more of them, as saveLibraryName's
    // default does. "name=" passes an empty text on, while "=x" is refused. Nothing is trimmed
    // around the sign.
    const size_t eq = assignment.find('=');
    if (eq == std::string_view::npos || eq == 0) {
        throw SettingError("expected name=value, got \"" + std::string(assignment) + "\"");
    }
    Set(assignment.substr(0, eq), assignment.substr(eq + 1));
}

bool Settings::TryApply(std::string_view assignment, std::string* error) {
    try {
        Apply(assignment);
        return true;
    } catch (const SettingError& e) {
        // Other exception types pass through. The caller's error text is left untouched on
        // success, and the pointer may be null.
        if (error) *error = e.what();
        return false;
    }
}

void Settings::LoadFile(const std::string& path) {
    // A settings file is a few lines; a FIFO or a huge file is refused.
    const engine::Files::ReadResult file = engine::Files::ReadBounded(path, uint64_t{1} << 20, "a settings file");
    if (file.status == engine::Files::ReadStatus::Missing) return;  // the file is optional
    if (!file.ok()) throw SettingError(path + ": cannot read the settings file: " + file.error);
    json document;
    try {
        document = json::parse(file.bytes);
    } catch (const json::parse_error& e) {
        throw SettingError(path + ": not valid JSON: " + e.what());
    }
    if (!document.is_object()) throw SettingError(path + ": expected an object of setting names and values");
    // Check every entry before changing any, so a bad file leaves the
    // defaults whole.
    for (auto it = document.begin(); it != document.end(); ++it) {
        if (!IsRegistered(it.key())) throw SettingError(path + ": unknown setting: " + it.key());
    }
    auto& entries = Registry();
    // Known names can still carry bad values, found only after earlier entries have been stored.
    // The copy brings back the state before this call, including overrides made by then, so a file
    // is applied whole or not at all.
    auto saved = entries;
    try {
        for (auto it = document.begin(); it != document.end(); ++it) SetValue(it.key(), it.value());
    } catch (const SettingError& e) {
        entries = std::move(saved);
        throw SettingError(path + ": " + e.what());
    }
}

// Assignments meant to beat the file must be applied after this call.
void Settings::LoadFromContent() { LoadFile(engine::Paths::contentPath() + "/" + std::string(kFileName)); }

std::string Settings::HelpText() {
    std::ostringstream out;
    // Shows current values, so the text reflects overrides applied before the call.
    for (const auto& [name, entry] : Registry()) {
        out << "  " << name << " (" << SettingTypeName(entry.definition.type) << ", "
            << (entry.definition.secret ? std::string("hidden") : ValueText(entry.value)) << ")  "
            << entry.definition.help << "\n";
    }
    return out.str();
}

// Registrations stay, including those added after the built-ins; a settings file has to be loaded
// again for its values to return.
void Settings::ResetValues() {
    for (auto& [name, entry] : Registry()) {
        entry.value = entry.definition.defaultValue;
        entry.overridden = false;
    }
}

}  // namespace Game
