// Registration and typed reads of the simulated SDKs' settings.
#include "sdk/sim/SimSettings.h"

#include <nlohmann/json.hpp>

#include "data/Settings.h"
#include "sdk/sim/SimAnalyticsService.h"

namespace SDKBundle::sim {

namespace {

using Game::SettingType;
using Game::SettingValue;

// Like the other checks here, returns an empty string to accept a value and the error text to
// refuse it. NaN compares false with 0 and is therefore refused. std::get throws when the value
// holds another type, so this check belongs on Float settings only.
std::string CheckNonNegativeFloat(const SettingValue& v) {
    return std::get<double>(v) >= 0 ? std::string() : std::string("must be 0 or more");
}

// Both ends are included: 0 and 60000 pass, -1 and 60001 do not. Values in this range also fit the
// int that the two delay getters cast to.
std::string CheckMs(const SettingValue& v) {
    const int64_t ms = std::get<int64_t>(v);
    return ms >= 0 && ms <= 60000 ? std::string() : std::string("must be between 0 and 60000");
}

std::string CheckStatus(const SettingValue& v) {
    return ParseDependencyStatus(std::get<std::string>(v)) ? std::string()
                                                           : std::string("expected one of: " + DependencyStatusNames());
}

// Parses with exceptions turned off, so bad text comes back as a discarded value instead of a
// throw. Valid JSON of another kind, such as [] or 5, is refused too.
std::string CheckJsonObject(const SettingValue& v) {
    const auto parsed = nlohmann::json::parse(std::get<std::string>(v), nullptr, false);
    return !parsed.is_discarded() && parsed.is_object() ? std::string() : std::string("expected a JSON object");
}

void Def(std::string name, SettingType type, SettingValue value, std::string help,
         std::function<std::string(const SettingValue&)> check = {}) {
    Game::Settings::Register(
        Game::SettingDefinition{std::move(name), type, std::move(value), std::move(help), false, std::move(check)});
}

// Linked in with the SDK bundle, so the settings exist before the settings
// file and --set are applied.
[[maybe_unused]] const bool s_registered = (SimSettings::Register(), true);

}  // namespace

void SimSettings::Register() {
    // Set before the definitions are made, so each setting is registered once however often the
    // getters call in. A getter that runs during static initialisation, ahead of s_registered,
    // still finds its setting defined.
    static bool done = false;
    if (done) return;
    done = true;
    using T = SettingType;
    Def("socialSimInitDelaySeconds", T::Float, 0.5, "simulated social analytics: start-up time, seconds of real time",
        CheckNonNegativeFloat);
    Def("socialSimInitFails", T::Bool, false, "simulated social analytics: the start-up fails");
    // The defaults are spelled with the exact type their check reads: int64_t{20} for CheckMs,
    // std::string for CheckStatus and CheckJsonObject.
    Def("serviceSimDependencyDelayMs", T::Int, int64_t{20},
        "simulated analytics service: time its dependency check takes on its own thread, ms", CheckMs);
    Def("serviceSimDependencyStatus", T::String, std::string("available"),
        "simulated analytics service: result of its dependency check (" + DependencyStatusNames() + ")", CheckStatus);
    Def("serviceSimFetchDelayMs", T::Int, int64_t{20},
        "simulated analytics service: time a remote configuration fetch takes on its own thread, ms", CheckMs);
    Def("serviceSimRemoteConfig", T::String, std::string("{}"),
        "simulated analytics service: remote configuration values a fetch returns (JSON object)", CheckJsonObject);
}

double SimSettings::socialInitDelaySeconds() {
    Register();
    return Game::Settings::GetFloat("socialSimInitDelaySeconds");
}
bool SimSettings::socialInitFails() {
    Register();
    return Game::Settings::GetBool("socialSimInitFails");
}
int SimSettings::serviceDependencyDelayMs() {
    Register();
    return static_cast<int>(Game::Settings::GetInt("serviceSimDependencyDelayMs"));
}
std::string SimSettings::serviceDependencyStatus() {
    Register();
    return Game::Settings::GetString("serviceSimDependencyStatus");
}
int SimSettings::serviceFetchDelayMs() {
    Register();
    return static_cast<int>(Game::Settings::GetInt("serviceSimFetchDelayMs"));
}
std::string SimSettings::serviceRemoteConfig() {
    Register();
    return Game::Settings::GetString("serviceSimRemoteConfig");
}

}  // namespace SDKBundle::sim
