// The value of an analytics parameter: a switch, a whole number, a number or
// a text. Conversions from the usual C++ types, and the text form the
// analytics service receives ("2.5", "12", "true").
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <variant>

namespace SDKBundle {

using AnalyticsValue = std::variant<bool, int64_t, double, std::string>;
using AnalyticsParams = std::map<std::string, AnalyticsValue>;

template <class V>
AnalyticsValue ToAnalyticsValue(const V& v) {
    if constexpr (std::is_same_v<V, AnalyticsValue>) {
        return v;
    } else if constexpr (std::is_same_v<V, bool>) {
        return AnalyticsValue(v);
    } else if constexpr (std::is_integral_v<V> || std::is_enum_v<V>) {
        return AnalyticsValue(static_cast<int64_t>(v));
    } else if constexpr (std::is_floating_point_v<V>) {
        return AnalyticsValue(static_cast<double>(v));
    } else {
        return AnalyticsValue(std::string(v));
    }
}

// Shortest text that reads back as the same number: 2.5f gives "2.5", not
// "2.500000".
std::string AnalyticsValueText(const AnalyticsValue& value);
std::string FloatText(float value);

}  // namespace SDKBundle
