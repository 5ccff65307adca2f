// Engineering notation, Fibonacci numbers, decimal fractions and the float
// helpers of the economy.
#include "core/MathHelper.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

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
// this drops trailing zeros and a trailing separator. Appends to out.
void AppendMantissa(std::string& out, std::string_view mantissa) {
    float f = 0.0f;
    std::from_chars(mantissa.data(), mantissa.data() + mantissa.size(), f);
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::general, 7);
    const char sep = Culture::Current().decimalSeparator();
    for (char* c = buf; c != res.ptr; ++c)
        if (*c == '.') *c = sep;
    out.append(buf, res.ptr);
}

// The leading digits plus "." and the cut decimals, formatted, then the
// suffix. The text is built in place: this runs for every money label.
void AppendNotation(std::string& out, std::string_view digits, size_t leading, int32_t significantNumbers,
                    int32_t decimalCount) {
    size_t take = 0;
    bool point = false;
    const int64_t r = static_cast<int64_t>(significantNumbers) - static_cast<int64_t>(leading);
    if (r >= 1) {
        point = true;
        take = static_cast<size_t>(std::max<int64_t>(0, std::min<int64_t>(r, decimalCount)));
        take = std::min(take, digits.size() - leading);
    }
    char small[48];
    const size_t length = leading + (point ? 1 + take : 0);
    std::string large;
    char* text = small;
    if (length > sizeof small) {
        large.resize(length);
        text = large.data();
    }
    std::memcpy(text, digits.data(), leading);
    if (point) {
        text[leading] = '.';
        std::memcpy(text + leading + 1, digits.data() + leading, take);
    }
    if (leading <= 3 && leading + take <= 7) {
        // At most three digits before the point and seven in all: the
        // nearest float is closer than half a unit of the seventh digit, so
        // the float's 7-digit text is this text without its trailing zeros
        // and separator. Written directly; the round trip is for the rest.
        size_t end = length;
        if (point) {
            while (end > leading + 1 && text[end - 1] == '0') --end;
            if (end == leading + 1) end = leading;
        }
        out.append(text, leading);
        if (end > leading) {
            out += Culture::Current().decimalSeparator();
            out.append(text + leading + 1, end - leading - 1);
        }
        return;
    }
    AppendMantissa(out, std::string_view(text, length));
}

}  // namespace

std::string MathHelper::ConvertToEngineeringNotation(const core::BigInteger& value, int32_t significantNumbers,
                                                     int32_t decimalCount) {
    // The decimal digits straight from the integer, on the stack for any
    // amount the game shows.
    const mpz_srcptr z = value.mpz().get_mpz_t();
    const size_t room = mpz_sizeinbase(z, 10) + 2;
    char small[96];
    std::string large;
    char* buf = small;
    if (room > sizeof small) {
        large.resize(room);
        buf = large.data();
    }
    mpz_get_str(buf, 10, z);
    const bool negative = buf[0] == '-';
    const std::string_view digits(buf + (negative ? 1 : 0));
    const size_t n = digits.size();

    std::string out;
    if (negative) out += Culture::Current().negativeSign();
    if (static_cast<int64_t>(n) <= significantNumbers) {
        // The digit string is already the integer without group separators;
        // no narrowing to 32 bits, so wide significant counts are safe.
        out += digits;
        return out;
    }
    const size_t group = (n - 1) / 3;
    if (group >= kEndLetterCount) {
        AppendNotation(out, digits, 1, significantNumbers, decimalCount);
        out += 'e';
        char exponent[24];
        const auto res = std::to_chars(exponent, exponent + sizeof exponent, n - 1);
        out.append(exponent, res.ptr);
        return out;
    }
    const size_t leading = n % 3 == 0 ? 3 : n % 3;
    AppendNotation(out, digits, leading, significantNumbers, decimalCount);
    out += EndLetters()[group];
    return out;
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
    return {core::BigInteger(sign) * magnitude,
            core::BigInteger::Pow(core::BigInteger(10), static_cast<uint32_t>(scale))};
}

core::BigInteger MathHelper::MultiplyWithFloat(const core::BigInteger& b, float f) {
    const auto [numerator, denominator] = Fraction(Decimal::FromFloat(f));
    return b * numerator / denominator;
}

float MathHelper::MapBetween(float value, float valueMin, float valueMax, float resultMin, float resultMax) {
    return (value - valueMax) * ((resultMax - resultMin) / (valueMax - valueMin)) + resultMax;
}

}  // namespace Game
