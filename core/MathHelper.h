// Number helpers of the economy and the interface: money in engineering
// notation, the Fibonacci numbers of the experience curve, exact money × float
// products and a linear remap.
//
// Display rules of ConvertToEngineeringNotation:
//  - Up to `significantNumbers` digits: the plain integer, without group
//    separators ("999").
//  - Otherwise the leading group of 1-3 digits, then "." and up to
//    min(significantNumbers − leading digits, decimalCount) further digits,
//    cut and never rounded, written with the current culture's decimal
//    separator, trailing zeros dropped, then the group's suffix "K" … "Du"
//    ("1.99K", "12.3K", "100Du").
//  - From 10^42 on, past the last suffix: one leading digit, the same cut
//    decimals, then "e" and the power of ten ("1e42", "1.23e45"). This keeps
//    the text short and exact in its leading digits for any magnitude the
//    economy can reach.
//  - A negative value is written as "-" followed by its magnitude's text
//    ("-1.5K"), so a minus sign never counts as a digit.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "core/BigInteger.h"
#include "core/Decimal.h"

namespace Game {

class MathHelper {
public:
    static std::string ConvertToEngineeringNotation(const core::BigInteger& value, int32_t significantNumbers,
                                                    int32_t decimalCount);

    // 1 for lv = 0, 0 for a negative lv, otherwise F(lv) with F(1) = F(2) = 1.
    static core::BigInteger Fibonnaci(int32_t lv);

    // (sign × magnitude, 10^scale), not reduced.
    static std::pair<core::BigInteger, core::BigInteger> Fraction(const Decimal& d);

    // b × f with f taken to 7 significant decimal digits, truncated toward
    // zero. Throws std::overflow_error when f is not finite or beyond the
    // decimal range (Decimal::FromFloat).
    static core::BigInteger MultiplyWithFloat(const core::BigInteger& b, float f);

    // Maps valueMin → resultMin and valueMax → resultMax linearly, without
    // clamping; equal bounds give IEEE infinity or NaN.
    static float MapBetween(float value, float valueMin, float valueMax, float resultMin, float resultMax);

    static constexpr size_t kEndLetterCount = 14;
};

}  // namespace Game
