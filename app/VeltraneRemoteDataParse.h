// The remote tuning document's parsing, apart from everything it drives (the
// rating prompt, the configuration, the A/B draw), so it can be checked on
// its own before a download is trusted and fuzzed without the game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Game {

// The values the file may override; the field names are its JSON keys.
struct TuningValues {
    int32_t interstitials_lifetime_collect = 3;
    int32_t interstitials_frequecy = 100;
    int32_t interstitials_time_after_start = 60;
    int32_t InABTestsFilter = 100;
    float timeBetweenVips = 45;
    bool navigationButtons = false;
    bool furyMode = false;
    bool useMissions = false;
    int32_t jackpotMode = 0;
    int32_t upgradeViaRewardedMinDelay = 5;
    int32_t upgradeViaRewardedPercentage = 10;

    // Overwrites the fields named in `object`; a value of the wrong type
    // throws (std::runtime_error) after the earlier fields were set.
    void Override(const nlohmann::json& object);
    bool operator==(const TuningValues&) const = default;
};

// The rating prompt's pacing from the "ratebox" object. A file sets only the
// values it holds: an absent key (or "ratebox") keeps what an earlier layer
// (the shipped file, the prompt's own defaults) set.
struct TuningPacing {
    std::optional<int32_t> levelCount;
    std::optional<float> timeBetweenShow;
    std::optional<float> timeBeforeShowMinutes;  // already divided by 60: hours
};

namespace Tuning {

// Throws std::runtime_error naming the key at fault.
TuningPacing ReadPacing(const nlohmann::json& document);

// Whether `text` is a tuning document the game would apply in full: JSON, an
// object, every key it knows of the right type and range (the overrides of
// every A/B group included). Empty when it is; otherwise the reason. Nothing
// outside is touched.
std::string Problem(std::string_view text);

}  // namespace Tuning

}  // namespace Game
