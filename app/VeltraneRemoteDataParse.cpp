// Parsing and checking of the remote tuning document.
#include "app/VeltraneRemoteDataParse.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace Game {

namespace {

// Turns tuning JSON into typed values and refuses what does not fit, by throwing an error that
// names the key. OverrideField and Number check single values; TuningValues::Override and
// ReadPacing apply them to the "defaultValues" and "ratebox" parts. Problem runs the same readers
// on scratch objects and turns the first exception into text, so a document can be judged before
// anything is changed. An absent key is not an error: the value it would set stays as it was.
template <class T>
void OverrideField(const nlohmann::json& object, const char* key, T& field) {
    auto it = object.find(key);
    if (it == object.end()) return;
    // bool has to be tested first, because it also counts as an integral type and would otherwise
    // accept numbers.
    if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean()) throw std::runtime_error(std::string("\"") + key + "\" is not a boolean");
        field = it->get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        // A number written as 5.0 is refused here, since it is parsed as floating point. The range
        // check then reads unsigned values as uint64_t, because a huge one read as signed could
        // turn negative and pass. For a 32-bit signed field, 3000000000 exceeds 2147483647 and is
        // refused.
        if (!it->is_number_integer()) throw std::runtime_error(std::string("\"") + key + "\" is not an integer");
        // A value past the field's range would wrap into a different one.
        const bool fits = it->is_number_unsigned()
                              ? it->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max())
                              : it->get<int64_t>() >= std::numeric_limits<T>::min() &&
                                    it->get<int64_t>() <= std::numeric_limits<T>::max();
        if (!fits) throw std::runtime_error(std::string("\"") + key + "\" is out of range");
        field = it->get<T>();
    } else {
        if (!it->is_number()) throw std::runtime_error(std::string("\"") + key + "\" is not a number");
        const double value = it->get<double>();
        // Written as a negated comparison so that NaN, which fails every comparison, is refused
        // too.
        if (!(std::fabs(value) <= std::numeric_limits<T>::max()))
            throw std::runtime_error(std::string("\"") + key + "\" is out of range");
        field = static_cast<T>(value);
    }
}

// A number read from the "ratebox" object; nothing for an absent key.
std::optional<double> Number(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    // Null counts as absent here, whereas OverrideField reports it as a wrong type.
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (!it->is_number()) throw std::runtime_error(std::string("\"ratebox\" / \"") + key + "\" is not a number");
    const double value = it->get<double>();
    // The pacing is kept in floats; a larger value has no float to become.
    if (!(std::fabs(value) <= std::numeric_limits<float>::max()))
        throw std::runtime_error(std::string("\"ratebox\" / \"") + key + "\" is out of range");
    return value;
}

}  // namespace

// Fields are written one after another, so an exception leaves the earlier ones changed and the
// failing one untouched. Keys not listed here are ignored.
void TuningValues::Override(const nlohmann::json& object) {
    if (!object.is_object()) throw std::runtime_error("values are not a JSON object");
    OverrideField(object, "interstitials_lifetime_collect", interstitials_lifetime_collect);
    OverrideField(object, "interstitials_frequecy", interstitials_frequecy);
    OverrideField(object, "interstitials_time_after_start", interstitials_time_after_start);
    OverrideField(object, "InABTestsFilter", InABTestsFilter);
    OverrideField(object, "timeBetweenVips", timeBetweenVips);
    OverrideField(object, "navigationButtons", navigationButtons);
    OverrideField(object, "furyMode", furyMode);
    OverrideField(object, "useMissions", useMissions);
    OverrideField(object, "jackpotMode", jackpotMode);
    OverrideField(object, "upgradeViaRewardedMinDelay", upgradeViaRewardedMinDelay);
    OverrideField(object, "upgradeViaRewardedPercentage", upgradeViaRewardedPercentage);
}

namespace Tuning {

TuningPacing ReadPacing(const nlohmann::json& document) {
    // The empty object stands in for a missing "ratebox", so the lookups below simply find
    // nothing.
    nlohmann::json ratebox = nlohmann::json::object();
    if (auto it = document.find("ratebox"); it != document.end()) {
        if (!it->is_object()) throw std::runtime_error("\"ratebox\" is not an object");
        ratebox = *it;
    }
    TuningPacing pacing;
    if (const auto levelCount = Number(ratebox, "level_count")) {
        // Converting a count beyond the integer range is undefined; refuse it.
        if (!(*levelCount >= std::numeric_limits<int32_t>::min() && *levelCount <= std::numeric_limits<int32_t>::max()))
            throw std::runtime_error("\"ratebox\" / \"level_count\" is out of range");
        // The conversion drops any fraction: 5.9 becomes 5.
        pacing.levelCount = static_cast<int32_t>(*levelCount);
    }
    if (const auto between = Number(ratebox, "time_between_show"))
        pacing.timeBetweenShow = static_cast<float>(*between);
    // The document gives minutes, and the division makes hours, which is what SetPacing takes: 30
    // becomes 0.5.
    if (const auto before = Number(ratebox, "time_before_show"))
        pacing.timeBeforeShowMinutes = static_cast<float>(*before / 60.0);
    return pacing;
}

// Must stay in step with VeltraneRemoteData::HandleText: a check added there but not here would
// let a document replace the cache and then fail when applied.
std::string Problem(std::string_view text) {
    try {
        const nlohmann::json document = nlohmann::json::parse(text);
        if (!document.is_object()) return "the tuning file is not a JSON object";
        // Called only for the exceptions it throws; the pacing itself is dropped.
        ReadPacing(document);
        TuningValues scratch;
        if (auto it = document.find("defaultValues"); it != document.end()) scratch.Override(*it);
        if (auto it = document.find("json_info"); it != document.end()) {
            if (!it->is_object()) return "\"json_info\" is not an object";
            auto id = it->find("json_id");
            if (id != it->end() && !id->is_string()) return "\"json_info\" / \"json_id\" is not a string";
        }
        if (auto it = document.find("ABTests"); it != document.end()) {
            if (!it->is_object()) return "\"ABTests\" is not an object";
            // Checks every group, not just this player's, because the draw may pick any of them.
            for (auto group = it->begin(); group != it->end(); ++group) {
                TuningValues groupScratch = scratch;
                // The inner try adds the group's name to the message, giving for example "ABTests"
                // / "fast": "furyMode" is not a boolean.
                try {
                    groupScratch.Override(group.value());
                } catch (const std::exception& e) {
                    return "\"ABTests\" / \"" + group.key() + "\": " + e.what();
                }
            }
        }
        return {};
    } catch (const std::exception& e) {
        const std::string reason = e.what();
        // An empty result means the document is usable, so an exception without a message needs a
        // text of its own.
        return reason.empty() ? "the tuning file cannot be read" : reason;
    }
}

}  // namespace Tuning

}  // namespace Game
