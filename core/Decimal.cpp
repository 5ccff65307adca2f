// Building decimals from their parts and from single-precision floats.
#include "core/Decimal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace Game {

// FromFloat prints the float as text, turns the digits into an integer mantissa with a decimal
// scale, fits both to the limits of the format and passes a nonzero result to FromParts. FromParts
// checks only the scale and packs it beside the sign. No state is kept between calls.
Decimal Decimal::FromParts(uint32_t lo, uint32_t mid, uint32_t hi, bool negative, int scale) {
    if (scale < 0 || scale > kMaxScale) throw std::invalid_argument("decimal scale out of range 0..28");
    Decimal d;
    d.lo = lo;
    d.mid = mid;
    d.hi = hi;
    d.flags = static_cast<int32_t>((static_cast<uint32_t>(scale) << 16) | (negative ? 0x80000000u : 0u));
    return d;
}

Decimal Decimal::FromFloat(float f) {
    if (!std::isfinite(f)) throw std::overflow_error("value was either too large or too small for a Decimal");
    if (f == 0.0f) return Decimal{};
    // Seven significant digits, rounded to nearest: "d.dddddde±XX".
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific, 6);
    std::string text(buf, res.ptr);
    const bool negative = text.front() == '-';
    if (negative) text.erase(0, 1);
    const size_t e = text.find('e');
    const int exponent = std::atoi(text.c_str() + e + 1);
    // For 1.1f the text is 1.100000e+00, so digits is 1100000 and scale is 6; the last loop then
    // strips five zeros and leaves 11 with scale 1.
    std::string digits = text.substr(0, 1) + text.substr(2, e - 2);  // 7 digits
    // value = digits · 10^(exponent − 6)
    int scale = 6 - exponent;
    unsigned __int128 mantissa = std::stoul(digits);
    if (scale < 0) {
        // Beyond 10^29 the magnitude no longer fits 96 bits anyway.
        if (-scale > 23) throw std::overflow_error("value was either too large or too small for a Decimal");
        // A negative scale cannot be stored, so it moves into the mantissa. Seven digits times at
        // most 10^23 stay below 10^30, which fits 128 bits, so the 96-bit check can wait until the
        // end.
        for (int i = 0; i < -scale; ++i) mantissa *= 10;
        scale = 0;
    }
    if (scale > kMaxScale) {
        // Keep what the 28 available places can hold, rounding half to even.
        const int drop = scale - kMaxScale;
        // The mantissa is below 10^7, so dropping eight or more digits leaves less than 0.1, which
        // rounds to zero.
        if (drop > 7) return Decimal{};
        unsigned __int128 div = 1;
        for (int i = 0; i < drop; ++i) div *= 10;
        unsigned __int128 q = mantissa / div, r = mantissa % div;
        // With one digit dropped, 1234565 is a tie and stays at the even 123456, while 1234575
        // goes up to 123458.
        if (r * 2 > div || (r * 2 == div && (q & 1))) ++q;
        mantissa = q;
        scale = kMaxScale;
        if (mantissa == 0) return Decimal{};
    }
    while (scale > 0 && mantissa % 10 == 0) {
        mantissa /= 10;
        --scale;
    }
    if (mantissa >> 96) throw std::overflow_error("value was either too large or too small for a Decimal");
    return FromParts(static_cast<uint32_t>(mantissa), static_cast<uint32_t>(mantissa >> 32),
                     static_cast<uint32_t>(mantissa >> 64), negative, scale);
}

}  // namespace Game
