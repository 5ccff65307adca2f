// Text forms of analytics parameter values.
#include "sdk/AnalyticsValue.h"

#include <charconv>
#include <cmath>

namespace SDKBundle {

// Turns parameter values into text, choosing the form by the type the variant holds. Numbers get
// the shortest digits that read back the same; NaN and the infinities are spelled out beforehand.
// to_chars writes no terminator, so the string is cut at the returned pointer.
std::string FloatText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

namespace {
std::string DoubleText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Values that came in as floats read best in their own precision.
    const float asFloat = static_cast<float>(value);
    // 0.1f widened to double is 0.10000000149..., which would print all those digits. It survives
    // the trip through float unchanged, so it is printed as a float: "0.1".
    if (static_cast<double>(asFloat) == value) return FloatText(asFloat);
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
}  // namespace

std::string AnalyticsValueText(const AnalyticsValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, bool>) {
                return v ? "true" : "false";
            } else if constexpr (std::is_same_v<V, int64_t>) {
                return std::to_string(v);
            } else if constexpr (std::is_same_v<V, double>) {
                return DoubleText(v);
            } else {
                return v;
            }
        },
        value);
}

}  // namespace SDKBundle
