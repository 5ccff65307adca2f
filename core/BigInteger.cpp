// The money type's arithmetic, conversions and save-file form, all delegated
// to GMP. Division and remainder truncate toward zero, like the integer
// division the economy formulas were tuned with.
#include "core/BigInteger.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <ostream>
#include <stdexcept>

namespace core {

// The cast picks the constructor for long, which is at least 32 bits wide everywhere, so no value
// is lost.
BigInteger::BigInteger(int32_t v) : m_value(static_cast<signed long>(v)) {}
BigInteger::BigInteger(uint32_t v) : m_value(static_cast<unsigned long>(v)) {}

// mpz_class has no 64-bit constructor on every platform, so go through the
// magnitude's two halves.
BigInteger::BigInteger(uint64_t v) {
    // Each half fits an unsigned long even where that has 32 bits. For 2^32 + 5 the high half is 1
    // and the low half 5, and (1 << 32) + 5 restores the value.
    mpz_class hi(static_cast<unsigned long>(v >> 32));
    m_value = (hi << 32) + mpz_class(static_cast<unsigned long>(v & 0xffffffffu));
}

BigInteger::BigInteger(int64_t v) {
    const bool negative = v < 0;
    // Negate in unsigned arithmetic so int64's minimum does not overflow.
    const uint64_t magnitude = negative ? ~static_cast<uint64_t>(v) + 1 : static_cast<uint64_t>(v);
    // Reuses the unsigned constructor and puts the sign back afterwards: -5 becomes magnitude 5,
    // and int64's minimum becomes 2^63.
    m_value = BigInteger(magnitude).m_value;
    if (negative) m_value = -m_value;
}

std::optional<BigInteger> BigInteger::TryParse(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    // Checked by hand because GMP's set_str skips white space, so "1 000" would otherwise be read
    // as 1000. A lone "-" has already been refused above.
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    BigInteger result;
    if (result.m_value.set_str(std::string(digits), 10) != 0) return std::nullopt;
    // The sizes differ only when a minus sign was removed. "-0" comes out as plain zero, since GMP
    // has no negative zero.
    if (digits.size() != text.size()) result.m_value = -result.m_value;
    return result;
}

BigInteger BigInteger::Parse(std::string_view text) {
    auto v = TryParse(text);
    if (!v) throw std::invalid_argument("not a decimal integer: \"" + std::string(text) + "\"");
    return *v;
}

BigInteger BigInteger::Pow(const BigInteger& base, uint32_t exponent) {
    BigInteger result;
    // An exponent of 0 gives 1, even for a base of 0.
    mpz_pow_ui(result.m_value.get_mpz_t(), base.m_value.get_mpz_t(), exponent);
    return result;
}

BigInteger BigInteger::operator-() const { return BigInteger(mpz_class(-m_value)); }

BigInteger& BigInteger::operator+=(const BigInteger& o) {
    m_value += o.m_value;
    return *this;
}

BigInteger& BigInteger::operator-=(const BigInteger& o) {
    m_value -= o.m_value;
    return *this;
}

BigInteger& BigInteger::operator*=(const BigInteger& o) {
    m_value *= o.m_value;
    return *this;
}

BigInteger& BigInteger::operator/=(const BigInteger& o) {
    // GMP raises a fatal signal on a zero divisor, so the check turns it into an exception a
    // caller can catch.
    if (o.IsZero()) throw std::domain_error("money division by zero");
    // GMP lets the result overwrite an operand, so no temporary is needed, even for x /= x.
    // Truncation makes -7 / 2 equal -3, not -4.
    mpz_tdiv_q(m_value.get_mpz_t(), m_value.get_mpz_t(), o.m_value.get_mpz_t());
    return *this;
}

BigInteger& BigInteger::operator%=(const BigInteger& o) {
    if (o.IsZero()) throw std::domain_error("money division by zero");
    // The remainder takes the sign of the dividend: -7 % 2 is -1, which matches the quotient -3,
    // as -3 * 2 - 1 = -7.
    mpz_tdiv_r(m_value.get_mpz_t(), m_value.get_mpz_t(), o.m_value.get_mpz_t());
    return *this;
}

BigInteger& BigInteger::operator<<=(uint32_t bits) {
    // A multiplication by 2^bits, so the sign is kept: -3 << 2 is -12.
    mpz_mul_2exp(m_value.get_mpz_t(), m_value.get_mpz_t(), bits);
    return *this;
}

BigInteger& BigInteger::operator|=(const BigInteger& o) {
    // Negative values behave as two's complement with endless sign bits: -4 | 1 is -3.
    mpz_ior(m_value.get_mpz_t(), m_value.get_mpz_t(), o.m_value.get_mpz_t());
    return *this;
}

bool operator==(const BigInteger& a, const BigInteger& b) { return cmp(a.m_value, b.m_value) == 0; }

std::strong_ordering operator<=>(const BigInteger& a, const BigInteger& b) {
    // cmp promises only the sign of its result, not -1 or 1, so the branches test against zero.
    const int c = cmp(a.m_value, b.m_value);
    if (c < 0) return std::strong_ordering::less;
    if (c > 0) return std::strong_ordering::greater;
    return std::strong_ordering::equal;
}

int BigInteger::Sign() const { return sgn(m_value); }

int32_t BigInteger::ToInt32() const {
    // The limits are tested before get_si, which keeps just the low bits of a value that does not
    // fit.
    if (m_value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (m_value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(m_value.get_si());
}

double BigInteger::ToDouble() const {
    // mpz_get_d's result is unspecified past the double range; saturate to
    // infinity, which is what ratios and gauges expect of a huge value.
    if (mpz_sizeinbase(m_value.get_mpz_t(), 2) > static_cast<size_t>(DBL_MAX_EXP)) {
        // The bit length ignores the sign, so it is looked up here. Values of up to 1024 bits stay
        // finite; 2^1024, with 1025 bits, is the smallest to become infinity.
        return Sign() < 0 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    return mpz_get_d(m_value.get_mpz_t());
}

float BigInteger::ToFloat() const {
    const double d = ToDouble();
    // Converting a double beyond the float range is undefined behaviour, so such values, 1e39 for
    // one, are caught before the cast.
    if (d > FLT_MAX) return std::numeric_limits<float>::infinity();
    if (d < -FLT_MAX) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

std::string BigInteger::ToString() const { return m_value.get_str(10); }

std::ostream& operator<<(std::ostream& os, const BigInteger& v) { return os << v.ToString(); }

BigInteger::Stored BigInteger::ToStored() const {
    Stored s;
    // The lower bound is strict, so -2147483648 takes the word form: sign -1 and the single word
    // 0x80000000.
    if (m_value > std::numeric_limits<int32_t>::min() && m_value <= std::numeric_limits<int32_t>::max()) {
        s.sign = static_cast<int32_t>(m_value.get_si());
        return s;
    }
    // Zero has already returned above, so anything not negative here is positive.
    s.sign = Sign() < 0 ? -1 : 1;
    s.hasBits = true;
    // Rounds up to whole words: 32 bits need one, 33 bits need (33 + 31) / 32 = 2.
    const size_t words = (mpz_sizeinbase(m_value.get_mpz_t(), 2) + 31) / 32;
    s.bits.assign(words, 0);
    size_t written = 0;
    // Least significant word first, native byte order inside each word; the
    // sign is ignored by mpz_export, which writes the magnitude.
    mpz_export(s.bits.data(), &written, -1, sizeof(uint32_t), 0, 0, m_value.get_mpz_t());
    s.bits.resize(written);
    return s;
}

BigInteger BigInteger::FromStored(const Stored& s) {
    if (!s.hasBits) return BigInteger(s.sign);
    BigInteger result;
    // An empty word array leaves the result at zero, whatever the sign word says.
    if (!s.bits.empty()) {
        mpz_import(result.m_value.get_mpz_t(), s.bits.size(), -1, sizeof(uint32_t), 0, 0, s.bits.data());
    }
    // mpz_import yields a non-negative number, so the sign is applied afterwards.
    if (s.sign < 0) result.m_value = -result.m_value;
    return result;
}

}  // namespace core
