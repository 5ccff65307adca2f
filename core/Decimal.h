// A 128-bit decimal value (96-bit unsigned magnitude, sign, power-of-ten
// scale 0..28), in the layout the money helpers take apart: three magnitude
// words and a flags word holding the scale in bits 16-23 and the sign in the
// top bit.
#pragma once

#include <cstdint>

namespace Game {

struct Decimal {
    uint32_t lo = 0;
    uint32_t mid = 0;
    uint32_t hi = 0;
    int32_t flags = 0;

    static constexpr int kMaxScale = 28;

    // magnitude = hi·2^64 + mid·2^32 + lo; value = ±magnitude / 10^scale.
    static Decimal FromParts(uint32_t lo, uint32_t mid, uint32_t hi, bool negative, int scale);

    // Keeps 7 significant decimal digits of the float (1.1f becomes exactly
    // 1.1), with trailing zeros of the fraction dropped. Throws
    // std::overflow_error for a float that is not finite or whose magnitude
    // exceeds the decimal range (about 7.9e28); floats too small for scale 28
    // become zero.
    static Decimal FromFloat(float f);

    int scale() const { return (flags >> 16) & 0xff; }
    bool negative() const { return flags < 0; }

    friend bool operator==(const Decimal&, const Decimal&) = default;
};

}  // namespace Game
