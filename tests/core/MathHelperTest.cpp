// Engineering notation, Fibonacci numbers, decimal fractions, the exact
// money × float product and the linear remap.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "core/Culture.h"
#include "core/MathHelper.h"

using core::BigInteger;
using Game::Culture;
using Game::Decimal;
using Game::MathHelper;

namespace {

// Checks number formatting and arithmetic against tables of hand-written results, and engineering
// notation also against a slower reference over many generated values. Notation depends on the
// current culture, which is global state, so tests that change it hold a CultureGuard: it switches
// the culture on construction and puts the previous one back when its scope ends. The remaining
// tests cover Fibonacci numbers, splitting decimals, float conversion, the big integer by float
// product, the linear remap and culture lookup.
class CultureGuard {
public:
    // m_saved is initialised before the body runs, so it holds the culture from before the switch.
    // The name must be one that Culture::Find knows, because its result is dereferenced without a
    // check.
    explicit CultureGuard(const char* name) : m_saved(Culture::Current()) { Culture::SetCurrent(*Culture::Find(name)); }
    ~CultureGuard() { Culture::SetCurrent(m_saved); }

private:
    Culture m_saved;
};

struct NotationCase {
    const char* value;
    // Digits to show in total. A number with no more digits than this is written out in full, as
    // 9999 is with 4.
    int sig;
    // Upper limit on decimals, applied on top of sig: 1234567 with sig 3 has room for two, but dec
    // 1 gives 1.2M.
    int dec;
    const char* dot;    // en-US
    const char* comma;  // fr-FR
};

// Digits are cut, not rounded, and trailing zeros go: 1999 gives 1.99K and 2000 gives 2K. With sig
// 4, 12345 has the leading group 12 and 4 - 2 = 2 decimals left, hence 12.34K.
const NotationCase kNotation[] = {
    {"0", 3, 3, "0", "0"},
    {"999", 3, 3, "999", "999"},
    {"1000", 3, 3, "1K", "1K"},
    {"1500", 3, 3, "1.5K", "1,5K"},
    {"1999", 3, 3, "1.99K", "1,99K"},
    {"2000", 3, 3, "2K", "2K"},
    {"12345", 3, 3, "12.3K", "12,3K"},
    {"123456", 3, 3, "123K", "123K"},
    {"999999", 3, 3, "999K", "999K"},
    {"1000000", 3, 3, "1M", "1M"},
    {"1234567", 3, 3, "1.23M", "1,23M"},
    {"7000000000000000", 3, 3, "7Qa", "7Qa"},
    {"100000000000000000000000000000000000000000", 3, 3, "100Du", "100Du"},
    {"999999999999999999999999999999999999999999", 3, 3, "999Du", "999Du"},
    {"9999", 4, 3, "9999", "9999"},
    {"10000", 4, 3, "10K", "10K"},
    {"12345", 4, 3, "12.34K", "12,34K"},
    {"123456", 4, 3, "123.4K", "123,4K"},
    {"1234567", 4, 3, "1.234M", "1,234M"},
    {"1234567", 3, 2, "1.23M", "1,23M"},
    {"1234567", 3, 1, "1.2M", "1,2M"},
    {"1234567", 3, 0, "1M", "1M"},
    // The leading group is never shortened.
    {"123456", 2, 3, "123K", "123K"},
    {"123456", 0, 3, "123K", "123K"},
    // Wide significant counts: a plain integer past the 32-bit range.
    {"12345678901", 12, 3, "12345678901", "12345678901"},
    // Past the last suffix.
    {"1000000000000000000000000000000000000000000", 3, 3, "1e42", "1e42"},
    {"1239000000000000000000000000000000000000000000", 3, 3, "1.23e45", "1,23e45"},
    {"1234000000000000000000000000000000000000000000000000000000000", 4, 3, "1.234e60", "1,234e60"},
    // Negative values write the magnitude's text behind a minus sign.
    {"-1500", 3, 3, "-1.5K", "-1,5K"},
    {"-150", 3, 3, "-150", "-150"},
    {"-1234567", 4, 3, "-1.234M", "-1,234M"},
};

TEST(MathHelper, EngineeringNotationWithPointAndCommaCultures) {
    for (const char* culture : {"en-US", "fr-FR"}) {
        CultureGuard guard(culture);
        for (const NotationCase& c : kNotation) {
            SCOPED_TRACE(std::string(culture) + " " + c.value + " " + std::to_string(c.sig) + "," +
                         std::to_string(c.dec));
            EXPECT_EQ(MathHelper::ConvertToEngineeringNotation(BigInteger::Parse(c.value), c.sig, c.dec),
                      culture[0] == 'e' ? c.dot : c.comma);
        }
    }
}

TEST(MathHelper, EngineeringNotationCoversEveryMagnitude) {
    // One value per digit count up to 70: a suffix from the table or the
    // power-of-ten form, never an empty or garbled text.
    const char* const suffixes[] = {"", "K", "M", "B", "T", "Qa", "Qi", "Sx", "Sp", "Oc", "No", "Dc", "Un", "Du"};
    // Starts at 4 because with sig 3 a number of up to three digits is written in full. The value
    // is a 7 followed by n - 1 zeros.
    for (int n = 4; n <= 70; ++n) {
        const std::string text = MathHelper::ConvertToEngineeringNotation(BigInteger::Pow(10, n - 1) * 7, 3, 3);
        SCOPED_TRACE(text);
        // 42 digits is the last length with a suffix: (42 - 1) / 3 = 13 is the index of "Du". From
        // 43 digits on the exponent form takes over, starting with 7e42.
        if (n <= 42) {
            // For n = 5 the value is 70000: 5 % 3 = 2 picks "70" and (5 - 1) / 3 = 1 picks "K".
            const std::string expected = std::string(n % 3 == 1   ? "7"
                                                     : n % 3 == 2 ? "70"
                                                                  : "700") +
                                         suffixes[(n - 1) / 3];
            EXPECT_EQ(text, expected);
        } else {
            EXPECT_EQ(text, "7e" + std::to_string(n - 1));
        }
    }
}

// The notation as first written (digit string, substrings, float round
// trip), kept as the reference the in-place version must agree with.
std::string ReferenceNotation(const BigInteger& value, int32_t significantNumbers, int32_t decimalCount) {
    // The sign comes off first so that it does not count as a digit. The negated value is
    // positive, so this recurses only once.
    if (value.Sign() < 0)
        return Culture::Current().negativeSign() + ReferenceNotation(-value, significantNumbers, decimalCount);
    static const char* const letters[] = {"", "K", "M", "B", "T", "Qa", "Qi", "Sx", "Sp", "Oc", "No", "Dc", "Un", "Du"};
    // Builds the number in front of the suffix. For 12345 with sig 4 and dec 3, leading is 2, r is
    // 2 and take is 2, which gives "12.34".
    const auto mantissa = [&](const std::string& digits, size_t leading) {
        std::string text = digits.substr(0, leading);
        // Signed arithmetic, because significantNumbers may be zero or negative and leading is
        // unsigned.
        const int64_t r = static_cast<int64_t>(significantNumbers) - static_cast<int64_t>(leading);
        if (r >= 1) {
            // A negative decimalCount becomes zero here. The text then ends in a bare point, as in
            // "12.", which from_chars still reads as 12.
            const int64_t take = std::max<int64_t>(0, std::min<int64_t>(r, decimalCount));
            text += '.';
            text += digits.substr(leading, static_cast<size_t>(take));
        }
        float f = 0.0f;
        std::from_chars(text.data(), text.data() + text.size(), f);
        char buf[32];
        // The general format with a precision drops trailing zeros, so "2.00" comes back as "2".
        // It also rounds to seven significant digits, which shows only when more digits than that
        // were taken.
        auto res = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::general, 7);
        std::string out(buf, res.ptr);
        // to_chars writes a point whatever the culture, so the separator is swapped in last, after
        // the text has been parsed as a float.
        std::replace(out.begin(), out.end(), '.', Culture::Current().decimalSeparator());
        return out;
    };
    const std::string s = value.ToString();
    const size_t n = s.size();
    // Compared as signed numbers: as an unsigned value, a significantNumbers of -1 would exceed
    // every length and each number would be written in full.
    if (static_cast<int64_t>(n) <= significantNumbers) return s;
    const size_t group = (n - 1) / 3;
    // Group 14 starts at 43 digits, one past the end of letters. The mantissa then has a single
    // leading digit and the exponent is the digit count less one, so a 46-digit number ends in
    // e45.
    if (group >= 14) return mantissa(s, 1) + "e" + std::to_string(n - 1);
    // A length divisible by three has a full leading group: 123456 has six digits, so three lead
    // and (6 - 1) / 3 = 1 gives 123K.
    return mantissa(s, n % 3 == 0 ? 3 : n % 3) + letters[group];
}

TEST(MathHelper, EngineeringNotationAgreesWithTheReferenceOverManyValues) {
    // The benchmark's 1,000 values (every length up to 42 digits, every
    // leading digit), their negatives, values around each power of ten, and
    // digit strings up to 130 long; every significant/decimal pair in use
    // and wide ones, in both separator cultures.
    std::vector<BigInteger> values;
    for (int i = 0; i < 1000; ++i) {
        // The length grows from 1 digit at i = 0 to 42 at i = 999. The first digit is then set to
        // 1 to 9, so no leading zero shortens the number.
        std::string digits(size_t(1 + 41 * i / 999), '0');
        digits[0] = char('1' + i % 9);
        for (size_t j = 1; j < digits.size(); ++j) digits[j] = char('0' + (i + 7 * int(j)) % 10);
        values.push_back(BigInteger::Parse(digits));
        values.push_back(-values.back());
    }
    for (uint32_t e = 0; e <= 130; ++e) {
        const BigInteger p = BigInteger::Pow(10, e);
        // The neighbours of a power of ten differ in length: 999 has three digits while 1000 and
        // 1001 have four, which is where the suffix changes.
        for (int d : {-1, 0, 1}) values.push_back(p + BigInteger(d));
        // Puts nines just below a change of group: for p = 1000 this is 999900, which must become
        // 999.9K with sig 4 and not round up to the next group.
        values.push_back(p * 9999 / 10);
    }
    values.push_back(BigInteger(0));
    for (const char* culture : {"en-US", "fr-FR"}) {
        CultureGuard guard(culture);
        // 2525 values with 60 pairs of arguments make 151,500 comparisons per culture. The
        // assertion ends the test at the first difference.
        for (const BigInteger& v : values)
            for (int32_t sig : {-1, 0, 1, 2, 3, 4, 5, 7, 12, 60})
                for (int32_t dec : {-2, 0, 1, 3, 5, 50})
                    ASSERT_EQ(MathHelper::ConvertToEngineeringNotation(v, sig, dec), ReferenceNotation(v, sig, dec))
                        << culture << " " << v.ToString() << " " << sig << "," << dec;
    }
}

TEST(MathHelper, Fibonnaci) {
    struct Case {
        int lv;
        const char* value;
    };
    // Level 0 gives 1, unlike the usual F(0) = 0, and negative levels give 0. Level 100 no longer
    // fits in 64 bits.
    for (const Case& c : {Case{0, "1"}, Case{1, "1"}, Case{2, "1"}, Case{3, "2"}, Case{4, "3"}, Case{5, "5"},
                          Case{10, "55"}, Case{-1, "0"}, Case{-1000, "0"}, Case{100, "354224848179261915075"}}) {
        EXPECT_EQ(MathHelper::Fibonnaci(c.lv).ToString(), c.value) << c.lv;
    }
}

TEST(MathHelper, FractionTakesTheDecimalApart) {
    struct Case {
        Decimal d;
        const char* num;
        const char* den;
    };
    // The fraction is not reduced: 1.50 stays 150 over 100, with ten to the power of the scale as
    // denominator and the sign on the numerator. In the last row the three parts combine as 1 + 2
    // * 2^32 + 3 * 2^64.
    const Case cases[] = {
        {Decimal::FromParts(150, 0, 0, false, 2), "150", "100"},
        {Decimal::FromParts(5, 0, 0, true, 1), "-5", "10"},
        {Decimal::FromParts(0, 0, 0, false, 0), "0", "1"},
        {Decimal::FromParts(0xffffffffu, 0xffffffffu, 0xffffffffu, false, 28), "79228162514264337593543950335",
         "10000000000000000000000000000"},
        {Decimal::FromParts(1, 2, 3, true, 0), "-55340232229718589441", "1"},
    };
    for (const Case& c : cases) {
        const auto [num, den] = MathHelper::Fraction(c.d);
        EXPECT_EQ(num.ToString(), c.num);
        EXPECT_EQ(den.ToString(), c.den);
    }
    // 28 is the largest scale a Decimal takes.
    EXPECT_THROW(Decimal::FromParts(1, 0, 0, false, 29), std::invalid_argument);
}

TEST(MathHelper, FloatToDecimalKeepsSevenDigits) {
    struct Case {
        float f;
        Decimal d;
    };
    // The decimal gets the float's value rounded to seven significant digits, so 1.2345678f
    // becomes 1.234568 and 1.1f becomes exactly 1.1. In the last row 3 * 2^32 + 0x7e11d600 is
    // 15,000,000,000.
    const Case cases[] = {
        {1.1f, Decimal::FromParts(11, 0, 0, false, 1)},
        {0.5f, Decimal::FromParts(5, 0, 0, false, 1)},
        {-0.5f, Decimal::FromParts(5, 0, 0, true, 1)},
        {1.0f, Decimal::FromParts(1, 0, 0, false, 0)},
        {0.0f, Decimal{}},
        {1.2345678f, Decimal::FromParts(1234568, 0, 0, false, 6)},
        {1.5e10f, Decimal::FromParts(0x7e11d600u, 3, 0, false, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decimal::FromFloat(c.f), c.d) << c.f;
    }
}

TEST(MathHelper, MultiplyWithFloat) {
    struct Case {
        const char* b;
        float f;
        const char* result;
    };
    // Results are cut towards zero, so 3.5 becomes 3 and -3.5 becomes -3. The 1.15 row shows that
    // the big number itself never passes through a float, which would spoil its lower digits.
    const Case cases[] = {
        {"1000", 1.1f, "1100"},
        {"7", 0.5f, "3"},
        {"-7", 0.5f, "-3"},
        {"7", -0.5f, "-3"},
        {"1000000000000000000000000000000", 1.15f, "1150000000000000000000000000000"},
        {"123", 0.0f, "0"},
        {"100", 1e-30f, "0"},
        {"1", 7.9e28f, "79000000000000000000000000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathHelper::MultiplyWithFloat(BigInteger::Parse(c.b), c.f).ToString(), c.result)
            << c.b << " x " << c.f;
    }
    // The limit is on the factor, not the product: 8e28 lies just above the largest Decimal, about
    // 7.92e28, and is refused even when multiplied by 1, while a product of 1.15e30 is accepted
    // above.
    for (float bad : {INFINITY, -INFINITY, NAN, 8e28f, -1e30f}) {
        EXPECT_THROW(MathHelper::MultiplyWithFloat(BigInteger(1), bad), std::overflow_error) << bad;
    }
}

TEST(MathHelper, MapBetween) {
    EXPECT_FLOAT_EQ(MathHelper::MapBetween(5, 0, 10, 100, 200), 150);
    EXPECT_FLOAT_EQ(MathHelper::MapBetween(0, 0, 10, 100, 200), 100);
    EXPECT_FLOAT_EQ(MathHelper::MapBetween(20, 0, 10, 100, 200), 300);  // no clamping
    // The target range may run downwards: 1 + 0.25 * (0 - 1) = 0.75.
    EXPECT_FLOAT_EQ(MathHelper::MapBetween(0.25f, 0, 1, 1, 0), 0.75f);
    // An empty source range divides by zero without an error: 0 / 0 gives NaN here, and -1 / 0 an
    // infinity on the next line.
    EXPECT_TRUE(std::isnan(MathHelper::MapBetween(5, 5, 5, 0, 0)));
    EXPECT_TRUE(std::isinf(MathHelper::MapBetween(4, 5, 5, 0, 1)));
}

TEST(Culture, LooksUpKnownCulturesAndDefaultsToEnglish) {
    EXPECT_EQ(Culture().name(), "en-US");
    EXPECT_EQ(Culture().decimalSeparator(), '.');
    EXPECT_EQ(Culture::Find("de-DE")->decimalSeparator(), ',');
    EXPECT_FALSE(Culture::Find("xx-YY").has_value());
    bool anyEnglish = false;
    for (const Culture& c : Culture::SpecificCultures())
        anyEnglish |= c.englishName().find("English") != std::string::npos;
    EXPECT_TRUE(anyEnglish);
}

}  // namespace
