// Registration and typed reads of the ads layer's settings.
#include "ads/AdSettings.h"

#include <string_view>

#include "ads/AdsDemo.h"
#include "data/Settings.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace AdsManagement {

namespace {

// Gives the ads layer its tunable values: each setting is registered with a type, a default, a
// help text and, for the Float ones, a range check, and is later read back by name from
// Game::Settings. Registration runs at load time through s_registered, which adds the command-line
// options as well. Register does its work once, so the getters for the simulated values call it
// first and do not depend on load order. The "--ad-agent" option writes through the same settings
// store that adAgent() reads.
std::string CheckNonNegative(const Game::SettingValue& v) {
    return std::get<double>(v) >= 0 ? std::string() : std::string("must be 0 or more");
}

// Both ends are allowed: 0 and 1 give an empty string, meaning accepted, while 1.2 gives the
// message. std::get<double> throws on a value of another type, so this check belongs on Float
// settings only.
std::string CheckRate(const Game::SettingValue& v) {
    const double d = std::get<double>(v);
    return d >= 0 && d <= 1 ? std::string() : std::string("must be between 0 and 1");
}

// Leaving out the check passes an empty std::function, as the seed does.
void Def(std::string name, Game::SettingType type, Game::SettingValue value, std::string help,
         std::function<std::string(const Game::SettingValue&)> check = {}) {
    Game::Settings::Register(
        Game::SettingDefinition{std::move(name), type, std::move(value), std::move(help), false, std::move(check)});
}

// Linked into the executable through Game::AdsManager, so the settings and
// the option exist before the command line and the settings file are read.
[[maybe_unused]] const bool s_registered = (AdSettings::RegisterOptions(), true);

}  // namespace

void AdSettings::Register() {
    static bool done = false;
    if (done) return;
    // Set before the definitions below, so a nested or later call returns at once and no name is
    // registered twice.
    done = true;
    using T = Game::SettingType;
    Def("adSimInitDelaySeconds", T::Float, 1.0, "simulated ad network: start-up time, seconds", CheckNonNegative);
    Def("adSimLoadDelaySeconds", T::Float, 2.0, "simulated ad network: time to load an ad, seconds", CheckNonNegative);
    Def("adSimFillRate", T::Float, 1.0, "simulated ad network: chance that a load finds an ad (0..1)", CheckRate);
    Def("adSimShowFailRate", T::Float, 0.0, "simulated ad network: chance that a loaded ad fails to show (0..1)",
        CheckRate);
    Def("adSimExpirySeconds", T::Float, 3600.0, "simulated ad network: a loaded ad expires after, seconds (0: never)",
        CheckNonNegative);
    Def("adSimRewardedVideoSeconds", T::Float, 5.0, "simulated ad network: length of a rewarded video, seconds",
        CheckNonNegative);
    Def("adSimBannerLoadDelaySeconds", T::Float, 1.0, "simulated ad network: time to load a banner, seconds",
        CheckNonNegative);
    // The int64_t literal makes the stored value match T::Int, and GetInt reads it back. There is
    // no range check, so a negative seed is accepted.
    Def("adSimSeed", T::Int, int64_t{1}, "simulated ad network: seed of its fill and failure draws");
    Def("adAutoCloseSeconds", T::Float, 0.0,
        "simulated ad screens close themselves after this long (0: wait for the player)", CheckNonNegative);
}

// The settings are registered before the options, so they are in place by the time an option's
// handler runs.
void AdSettings::RegisterOptions() {
    Register();
    engine::Options::Register("--ad-agent", "editor|mediation",
                              "ad agent: simulated screens (editor) or the mediation agent over the simulated network",
                              [](std::string_view value) {
                                  std::string error;
                                  // Builds a settings assignment, so "--ad-agent mediation" is
                                  // applied as "adAgent=mediation". The verdict on the value is
                                  // left to Game::Settings; a refusal is logged and reported as
                                  // false.
                                  if (Game::Settings::TryApply("adAgent=" + std::string(value), &error)) return true;
                                  engine::log::Error(error);
                                  return false;
                              });
    engine::Options::Register(
        "--ads-demo", "", "request one rewarded video once ads are up and log its events (screens close by themselves)",
        [](std::string_view) {
            // Only raises a flag. The demo itself starts from Game::AdsManager::Initialize, once
            // the facade has been initialised.
            AdsDemo::requested = true;
            return true;
        });
}

namespace {
// Registers first, so that a read made during another file's static initialisation still finds the
// setting defined.
double F(std::string_view name) {
    AdSettings::Register();
    return Game::Settings::GetFloat(name);
}
}  // namespace

// This getter and the next two skip Register, because their settings are not among those defined
// here.
std::string AdSettings::interstitialAdUnitId() { return Game::Settings::GetString("interstitialAdUnitId"); }
std::string AdSettings::rewardedAdUnitId() { return Game::Settings::GetString("rewardedAdUnitId"); }
std::string AdSettings::adAgent() { return Game::Settings::GetString("adAgent"); }
double AdSettings::simInitDelaySeconds() { return F("adSimInitDelaySeconds"); }
double AdSettings::simLoadDelaySeconds() { return F("adSimLoadDelaySeconds"); }
double AdSettings::simFillRate() { return F("adSimFillRate"); }
double AdSettings::simShowFailRate() { return F("adSimShowFailRate"); }
double AdSettings::simExpirySeconds() { return F("adSimExpirySeconds"); }
double AdSettings::simRewardedVideoSeconds() { return F("adSimRewardedVideoSeconds"); }
double AdSettings::simBannerLoadDelaySeconds() { return F("adSimBannerLoadDelaySeconds"); }
int AdSettings::simSeed() {
    Register();
    return static_cast<int>(Game::Settings::GetInt("adSimSeed"));
}
double AdSettings::autoCloseSeconds() { return F("adAutoCloseSeconds"); }

}  // namespace AdsManagement
