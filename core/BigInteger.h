// The money type: an arbitrary-precision signed integer over GMP. Every amount
// of coins, experience, price and income in the game is one of these, because
// the economy's powers (13^level, 10000^station) leave 64-bit range quickly.
#pragma once

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gmpxx.h>

namespace core {

class BigInteger {
public:
    BigInteger() = default;
    BigInteger(int32_t v);
    BigInteger(uint32_t v);
    // Convenience for counters and tests; the game's formulas use 32-bit inputs.
    explicit BigInteger(int64_t v);
    explicit BigInteger(uint64_t v);
    explicit BigInteger(const mpz_class& v) : m_value(v) {}

    // Decimal text with an optional leading '-'; nothing else is accepted.
    static std::optional<BigInteger> TryParse(std::string_view text);
    static BigInteger Parse(std::string_view text);  // throws std::invalid_argument
    static BigInteger Pow(const BigInteger& base, uint32_t exponent);

    BigInteger operator-() const;
    BigInteger& operator+=(const BigInteger& o);
    BigInteger& operator-=(const BigInteger& o);
    BigInteger& operator*=(const BigInteger& o);
    BigInteger& operator/=(const BigInteger& o);  // truncates toward zero; throws std::domain_error on zero
    BigInteger& operator%=(const BigInteger& o);
    BigInteger& operator<<=(uint32_t bits);
    BigInteger& operator|=(const BigInteger& o);

    friend BigInteger operator+(BigInteger a, const BigInteger& b) { return a += b; }
    friend BigInteger operator-(BigInteger a, const BigInteger& b) { return a -= b; }
    friend BigInteger operator*(BigInteger a, const BigInteger& b) { return a *= b; }
    friend BigInteger operator/(BigInteger a, const BigInteger& b) { return a /= b; }
    friend BigInteger operator%(BigInteger a, const BigInteger& b) { return a %= b; }
    friend BigInteger operator<<(BigInteger a, uint32_t bits) { return a <<= bits; }
    friend BigInteger operator|(BigInteger a, const BigInteger& b) { return a |= b; }

    friend bool operator==(const BigInteger& a, const BigInteger& b);
    friend std::strong_ordering operator<=>(const BigInteger& a, const BigInteger& b);

    int Sign() const;  // -1, 0 or 1
    bool IsZero() const { return Sign() == 0; }

    // Conversions used by gauges and ratios. Out-of-range values saturate to
    // the int32 limits instead of wrapping.
    int32_t ToInt32() const;
    float ToFloat() const;
    double ToDouble() const;
    std::string ToString() const;  // decimal, no separators, leading '-' if negative

    // The save file's form (System.Numerics.BigInteger's _sign and _bits):
    // values that fit in an int32 other than int32's minimum live in the sign
    // word alone with no words; everything else is sign ±1 and little-endian
    // 32-bit magnitude words without leading zero words.
    //
    // Reading is lenient, because files written by hand or by older tools
    // exist: without words the value is the sign word itself (a file whose
    // word array was lost reads as ±1, as the original runtime does); with
    // words the value is the magnitude, negated when the sign word is
    // negative, and leading zero words are ignored.
    struct Stored {
        int32_t sign = 0;
        std::vector<uint32_t> bits;  // meaningful only when hasBits
        bool hasBits = false;        // false: "_bits" is null in the file
        friend bool operator==(const Stored&, const Stored&) = default;
    };
    Stored ToStored() const;
    static BigInteger FromStored(const Stored& s);

    const mpz_class& mpz() const { return m_value; }

    friend std::ostream& operator<<(std::ostream& os, const BigInteger& v);

private:
    mpz_class m_value;
};

}  // namespace core
