// `Settings`: the studio's deployment values (server and tuning addresses, web
// timeouts, ad unit ids, attribution key, store ids, privacy page, consent and
// cross-promotion switches, ad agent, save library name) in one typed registry.
// Each layer registers its own settings with a type, a default and a help
// line; values come from the content's "settings.json" and from
// `--set name=value` on the command line, in that order. A name that is not
// registered, or a value that does not parse as its type, is refused with the
// setting's name.
//
// Defaults never point outside the machine: an empty server address means
// "do not connect".
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Game {

class SettingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class SettingType { Bool, Int, Float, String };

std::string_view SettingTypeName(SettingType type);

using SettingValue = std::variant<bool, int64_t, double, std::string>;

struct SettingDefinition {
    std::string name;
    SettingType type = SettingType::String;
    SettingValue defaultValue;
    std::string help;
    // Values that must not be shown in listings or logs (keys).
    bool secret = false;
    // Extra rule on the value (format of an id, allowed words); returns an
    // error text, empty when the value is fine.
    std::function<std::string(const SettingValue&)> check;
};

class Settings {
public:
    static constexpr std::string_view kFileName = "settings.json";

    // Registering the same name twice with the same type keeps the first
    // definition (layers may register in any order); a different type, or a
    // default that fails its own check, throws std::logic_error.
    static void Register(SettingDefinition definition);
    static void Register(std::string name, SettingType type, SettingValue defaultValue, std::string help,
                         bool secret = false);
    static bool IsRegistered(std::string_view name);
    static std::vector<SettingDefinition> List();  // sorted by name

    static bool GetBool(std::string_view name);
    static int64_t GetInt(std::string_view name);
    static double GetFloat(std::string_view name);
    static std::string GetString(std::string_view name);
    static SettingValue Get(std::string_view name);
    static bool IsOverridden(std::string_view name);  // set by the file or the command line

    // Text as written after "--set name=": true/false/1/0/yes/no/on/off for
    // switches, decimal integers, numbers, anything for strings.
    static void Set(std::string_view name, std::string_view text);
    static void SetValue(std::string_view name, const nlohmann::json& value);
    // "name=value"; throws SettingError.
    static void Apply(std::string_view assignment);
    // Same, for option parsers: false and a message instead of throwing.
    static bool TryApply(std::string_view assignment, std::string* error);

    // A JSON object of name → value. A missing file leaves the defaults (it is
    // optional); an unreadable or invalid one throws SettingError naming the
    // file and the setting.
    static void LoadFile(const std::string& path);
    static void LoadFromContent();

    // One line per setting for --help: name, type, current value, help.
    static std::string HelpText();

    // Back to the defaults; keeps the registrations.
    static void ResetValues();
};

}  // namespace Game
