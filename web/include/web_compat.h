// What the C++20 library of older emcc releases (Debian's 3.1.6, libc++ 13)
// lacks and the game uses: std::bit_cast and the floating-point forms of
// std::to_chars / std::from_chars. Included ahead of every C++ file of the
// browser build only; with a newer library it adds nothing. The forms
// follow the standard's wording: a precision behaves as printf does, and the
// shortest form is the fewest digits that read back to the same value,
// written fixed or scientific, whichever is shorter (fixed on a tie).
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

namespace std {

template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>) constexpr To
    bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}

namespace tollway_web_detail {

inline to_chars_result Put(char* first, char* last, const std::string& text) {
    if (static_cast<size_t>(last - first) < text.size()) return {last, errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), errc{}};
}

inline bool NonFinite(double v, std::string& out) {
    if (std::isnan(v))
        out = std::signbit(v) ? "-nan" : "nan";
    else if (std::isinf(v))
        out = v < 0 ? "-inf" : "inf";
    else
        return false;
    return true;
}

// Fewest significant digits that read back as the same value.
template <class F>
std::string Shortest(F v) {
    std::string out;
    if (NonFinite(v, out)) return out;
    if (v == 0) return std::signbit(v) ? "-0" : "0";
    char buf[64];
    const int maxDigits = std::is_same_v<F, float> ? 9 : 17;
    int digits = 1;
    for (; digits <= maxDigits; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(v));
        const F back = std::is_same_v<F, float> ? static_cast<F>(std::strtof(buf, nullptr))
                                                : static_cast<F>(std::strtod(buf, nullptr));
        if (back == v) break;
    }
    // buf: [-]d[.ddd]e(+|-)xx
    std::string s(buf);
    const bool negative = s[0] == '-';
    if (negative) s.erase(0, 1);
    const size_t e = s.find('e');
    const int exponent = std::atoi(s.c_str() + e + 1);
    std::string mant = s.substr(0, e);
    if (mant.size() > 1) mant.erase(1, 1);  // the point
    std::string sci = mant.substr(0, 1);
    if (mant.size() > 1) sci += "." + mant.substr(1);
    char ex[16];
    std::snprintf(ex, sizeof ex, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    sci += ex;
    std::string fixed;
    const int n = static_cast<int>(mant.size());
    if (exponent >= 0) {
        if (n <= exponent + 1)
            fixed = mant + std::string(static_cast<size_t>(exponent + 1 - n), '0');
        else
            fixed = mant.substr(0, static_cast<size_t>(exponent + 1)) + "." +
                    mant.substr(static_cast<size_t>(exponent + 1));
    } else {
        fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + mant;
    }
    return (negative ? "-" : "") + (fixed.size() <= sci.size() ? fixed : sci);
}

inline std::string Printf(double v, chars_format fmt, int precision) {
    std::string out;
    if (NonFinite(v, out)) return out;
    const char* pattern = fmt == chars_format::scientific ? "%.*e" : fmt == chars_format::fixed ? "%.*f" : "%.*g";
    const int len = std::snprintf(nullptr, 0, pattern, precision, v);
    out.resize(static_cast<size_t>(len) + 1);
    std::snprintf(out.data(), out.size(), pattern, precision, v);
    out.resize(static_cast<size_t>(len));
    return out;
}

template <class F>
from_chars_result Parse(const char* first, const char* last, F& value) {
    // No leading space or plus sign, as std::from_chars.
    if (first == last || *first == '+' || *first == ' ' || *first == '\t' || *first == '\n')
        return {first, errc::invalid_argument};
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const F v = std::is_same_v<F, float> ? static_cast<F>(std::strtof(text.c_str(), &end))
                                         : static_cast<F>(std::strtod(text.c_str(), &end));
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* ptr = first + (end - text.c_str());
    if (errno == ERANGE) return {ptr, errc::result_out_of_range};
    value = v;
    return {ptr, errc{}};
}

}  // namespace tollway_web_detail

inline to_chars_result to_chars(char* first, char* last, float value) {
    return tollway_web_detail::Put(first, last, tollway_web_detail::Shortest(value));
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return tollway_web_detail::Put(first, last, tollway_web_detail::Shortest(value));
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format fmt, int precision) {
    return tollway_web_detail::Put(first, last, tollway_web_detail::Printf(value, fmt, precision));
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt, int precision) {
    return tollway_web_detail::Put(first, last, tollway_web_detail::Printf(value, fmt, precision));
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
    return tollway_web_detail::Parse(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    return tollway_web_detail::Parse(first, last, value);
}

}  // namespace std

#endif
