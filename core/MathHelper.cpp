// Engineering notation, Fibonacci numbers, decimal fractions and the float
// helpers of the economy.
#include "core/MathHelper.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "core/Culture.h"

namespace Game {

namespace {

const std::array<std::string, MathHelper::kEndLetterCount>& EndLetters() {
    static const std::array<std::string, MathHelper::kEndLetterCount> letters = {
        "", "K", "M", "B", "T", "Qa", "Qi", "Sx", "Sp", "Oc", "No", "Dc", "Un", "Du"};
    return letters;
}

// Reads the mantissa text as a single-precision float and writes it back in
// the general format with 7 significant digits, as the interface always did;
// this drops trailing zeros and a trailing separator.
std::string FormatMantissa(const std::string& mantissa) {
    float f = 0.0f;
    std::from_chars(mantissa.data(), mantissa.data() + mantissa.size(), f);
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::general, 7);
    std::string text(buf, res.ptr);
    const char sep = Culture::Current().decimalSeparator();
    std::replace(text.begin(), text.end(), '.', sep);
    return text;
}

// The leading digits plus "." and the cut decimals.
std::string Mantissa(const std::string& digits, size_t leading, int32_t significantNumbers, int32_t decimalCount) {
    std::string text = digits.substr(0, leading);
    const int64_t r = static_cast<int64_t>(significantNumbers) - static_cast<int64_t>(leading);
    if (r >= 1) {
        const int64_t take = std::max<int64_t>(0, std::min<int64_t>(r, decimalCount));
        text += '.';
        text += digits.substr(leading, static_cast<size_t>(take));
    }
    return text;
}

}  // namespace

std::string MathHelper::ConvertToEngineeringNotation(const core::BigInteger& value, int32_t significantNumbers,
                                                     int32_t decimalCount) {
    if (value.Sign() < 0) {
        return Culture::Current().negativeSign() + ConvertToEngineeringNotation(-value, significantNumbers, decimalCount);
    }
    const std::string s = value.ToString();
    const size_t n = s.size();
    if (static_cast<int64_t>(n) <= significantNumbers) {
        // The digit string is already the integer without group separators;
        // no narrowing to 32 bits, so wide significant counts are safe.
        return s;
    }
    const size_t group = (n - 1) / 3;
    if (group >= kEndLetterCount) {
        return FormatMantissa(Mantissa(s, 1, significantNumbers, decimalCount)) + "e" + std::to_string(n - 1);
    }
    const size_t leading = n % 3 == 0 ? 3 : n % 3;
    return FormatMantissa(Mantissa(s, leading, significantNumbers, decimalCount)) + EndLetters()[group];
}

core::BigInteger MathHelper::Fibonnaci(int32_t lv) {
    if (lv == 0) return core::BigInteger(1);
    if (lv < 0) return core::BigInteger(0);
    mpz_class f;
    mpz_fib_ui(f.get_mpz_t(), static_cast<unsigned long>(lv));
    return core::BigInteger(f);
}

std::pair<core::BigInteger, core::BigInteger> MathHelper::Fraction(const Decimal& d) {
    const int sign = d.flags < 0 ? -1 : 1;
    core::BigInteger magnitude =
        (core::BigInteger(d.hi) << 64) | (core::BigInteger(d.mid) << 32) | core::BigInteger(d.lo);
    const int scale = (d.flags >> 16) & 0xff;
    return {core::BigInteger(sign) * magnitude, core::BigInteger::Pow(core::BigInteger(10), static_cast<uint32_t>(scale))};
}

core::BigInteger MathHelper::MultiplyWithFloat(const core::BigInteger& b, float f) {
    const auto [numerator, denominator] = Fraction(Decimal::FromFloat(f));
    return b * numerator / denominator;
}

float MathHelper::MapBetween(float value, float valueMin, float valueMax, float resultMin, float resultMax) {
    return (value - valueMax) * ((resultMax - resultMin) / (valueMax - valueMin)) + resultMax;
}

}  // namespace Game
