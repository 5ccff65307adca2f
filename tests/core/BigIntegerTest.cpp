// Money arithmetic, conversions and the save file's sign-and-words form.
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include <gtest/gtest.h>

#include "core/BigInteger.h"
#include "support/TestSupport.h"

using core::BigInteger;

namespace {

// Parse throws on malformed text, so a typo in a test value fails the test instead of turning into
// some number.
BigInteger B(const char* s) { return BigInteger::Parse(s); }

// Quotients drop the fraction and remainders take the sign of the dividend: -7 / 2 gives -3
// remainder -1, since -3 * 2 - 1 = -7. Rounding down would give -4 remainder 1.
TEST(BigInteger, ArithmeticTruncatesTowardZero) {
    struct Case {
        const char* a;
        const char* b;
        const char* sum;
        const char* diff;
        const char* prod;
        const char* quot;
        const char* rem;
    };
    // The last row is 2^64 + 1 against 2^32, so carries, borrows and the division all cross 32-bit
    // word boundaries.
    const Case cases[] = {
        {"7", "2", "9", "5", "14", "3", "1"},
        {"-7", "2", "-5", "-9", "-14", "-3", "-1"},
        {"7", "-2", "5", "9", "-14", "-3", "1"},
        {"-7", "-2", "-9", "-5", "14", "3", "-1"},
        {"18446744073709551617", "4294967296", "18446744078004518913", "18446744069414584321",
         "79228162514264337597838917632", "4294967296", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " op " + c.b);
        EXPECT_EQ((B(c.a) + B(c.b)).ToString(), c.sum);
        EXPECT_EQ((B(c.a) - B(c.b)).ToString(), c.diff);
        EXPECT_EQ((B(c.a) * B(c.b)).ToString(), c.prod);
        EXPECT_EQ((B(c.a) / B(c.b)).ToString(), c.quot);
        EXPECT_EQ((B(c.a) % B(c.b)).ToString(), c.rem);
    }
    EXPECT_THROW(B("5") / BigInteger(0), std::domain_error);
    EXPECT_THROW(B("5") % BigInteger(0), std::domain_error);
}

TEST(BigInteger, PowShiftOrAndOrdering) {
    EXPECT_EQ(BigInteger::Pow(13, 20).ToString(), "19004963774880799438801");
    EXPECT_EQ(BigInteger::Pow(0, 0), BigInteger(1));
    EXPECT_EQ(BigInteger::Pow(-2, 3), BigInteger(-8));
    EXPECT_EQ((BigInteger(1) << 64).ToString(), "18446744073709551616");
    // The three parts occupy separate 32-bit words, so the OR equals the sum 3 * 2^64 + 2 * 2^32 +
    // 1.
    EXPECT_EQ(((BigInteger(3u) << 64) | (BigInteger(2u) << 32) | BigInteger(1u)).ToString(), "55340232229718589441");
    // Among negative values the one with the larger magnitude is the smaller, so comparing
    // magnitudes alone would get this wrong.
    EXPECT_LT(B("-100000000000000000000"), BigInteger(-1));
    EXPECT_LE(BigInteger(5), BigInteger(5));
    EXPECT_GT(BigInteger::Pow(10, 60), BigInteger::Pow(10, 59));
    // An unsigned argument must keep its value; read as a signed int it would become -1.
    EXPECT_EQ(BigInteger(0xffffffffu).ToString(), "4294967295");
    // The magnitude 2^63 does not fit in int64_t, so this value cannot simply be negated in that
    // type.
    EXPECT_EQ(BigInteger(std::numeric_limits<int64_t>::min()).ToString(), "-9223372036854775808");
    EXPECT_EQ(BigInteger(std::numeric_limits<uint64_t>::max()).ToString(), "18446744073709551615");
}

TEST(BigInteger, ParseAcceptsOnlyPlainDecimal) {
    // The last entry holds digits of another script, which are refused like any other non-ASCII
    // text. The first two have no digits at all.
    for (const char* bad : {"", "-", "+5", " 5", "5 ", "1e3", "0x10", "1_000", "--1", "١٢"}) {
        EXPECT_FALSE(BigInteger::TryParse(bad).has_value()) << '"' << bad << '"';
    }
    EXPECT_THROW(BigInteger::Parse("12a"), std::invalid_argument);
    // Zero has no sign, so "-0" must compare equal to plain zero.
    EXPECT_EQ(B("-0"), BigInteger(0));
    EXPECT_EQ(B("007").ToString(), "7");
    EXPECT_EQ(B("-98765432109876543210987").ToString(), "-98765432109876543210987");
}

TEST(BigInteger, NarrowingConversionsSaturate) {
    EXPECT_EQ(B("2147483647").ToInt32(), 2147483647);
    EXPECT_EQ(B("2147483648").ToInt32(), std::numeric_limits<int32_t>::max());
    // The minimum itself still fits; the value on the next line is far below it and is clamped to
    // the same result.
    EXPECT_EQ(B("-2147483648").ToInt32(), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(B("-99999999999999999999").ToInt32(), std::numeric_limits<int32_t>::min());
    EXPECT_FLOAT_EQ(BigInteger(1500).ToFloat(), 1500.0f);
    EXPECT_FLOAT_EQ(BigInteger::Pow(10, 30).ToFloat(), 1e30f);
    // The largest float is about 3.4e38, so 10^30 above converts but 10^39 becomes infinity. For
    // double the limit is about 1.8e308, hence the exponent of 400.
    EXPECT_TRUE(std::isinf(BigInteger::Pow(10, 39).ToFloat()));
    EXPECT_TRUE(std::isinf(BigInteger::Pow(10, 400).ToDouble()));
    EXPECT_LT((-BigInteger::Pow(10, 400)).ToDouble(), 0);
}

// The stored form is a sign word, magnitude words with the lowest first, and a flag telling
// whether the word array is present. A small value sits in the sign word itself, without an array.
// For -7500000000 the sign is -1 and the words are 0xbf08eb00 and 1, because 1 * 4294967296 +
// 3205032704 = 7500000000.
TEST(BigInteger, StoredFormRoundTrips) {
    using S = BigInteger::Stored;
    struct Case {
        const char* value;
        S stored;
    };
    const Case cases[] = {
        {"0", {0, {}, false}},
        {"1234567", {1234567, {}, false}},
        {"-1", {-1, {}, false}},
        {"2147483647", {2147483647, {}, false}},
        {"-2147483647", {-2147483647, {}, false}},
        // int32's minimum is not kept in the sign word.
        {"-2147483648", {-1, {0x80000000u}, true}},
        {"2147483648", {1, {0x80000000u}, true}},
        {"3000000000", {1, {0xb2d05e00u}, true}},
        {"4294967296", {1, {0u, 1u}, true}},
        {"-4294967296", {-1, {0u, 1u}, true}},
        {"18446744073709551617", {1, {1u, 0u, 1u}, true}},
        {"-7500000000", {-1, {0xbf08eb00u, 1u}, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(B(c.value).ToStored(), c.stored);
        EXPECT_EQ(BigInteger::FromStored(c.stored), B(c.value));
    }
    // 10^60 takes 200 bits, so this value round-trips through seven words, more than any row of
    // the table.
    const BigInteger huge = -BigInteger::Pow(10, 60) - 1;
    EXPECT_EQ(BigInteger::FromStored(huge.ToStored()), huge);
}

TEST(BigInteger, StoredFormReadsLeniently) {
    // Leading zero words are ignored; a lost word array leaves the sign word.
    EXPECT_EQ(BigInteger::FromStored({1, {5u, 0u, 0u}, true}), BigInteger(5));
    EXPECT_EQ(BigInteger::FromStored({-1, {}, false}), BigInteger(-1));
    // With the flag set, the words decide: no words means magnitude zero, whatever the sign word
    // says.
    EXPECT_EQ(BigInteger::FromStored({1, {}, true}), BigInteger(0));
}

// The magnitude words of the mid-game save, read straight from the file's
// uint32 arrays (ArraySinglePrimitive records), must give the recorded values.
TEST(BigInteger, MatchesWordsOfSavedFile) {
    REQUIRE_FIXTURES();
    std::ifstream in(std::string(TOLLWAY_FIXTURES_DIR) + "/nrbf/saved_midgame.nrbf", std::ios::binary);
    ASSERT_TRUE(in) << "fixture missing";
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Tries every byte offset for a 10-byte header: 0x0f, the object id, the length, then 0x0f
    // again, followed by the words. The first match wins.
    auto words = [&](int32_t id) {
        for (size_t i = 0; i + 10 <= bytes.size(); ++i) {
            int32_t oid, len;
            // The fields can start at any offset, so they are copied out rather than read through
            // a possibly misaligned pointer.
            std::memcpy(&oid, &bytes[i + 1], 4);
            std::memcpy(&len, &bytes[i + 5], 4);
            // The length is bounded before it is used in the size check below: a negative one
            // would turn huge when cast to size_t. The tight range also weeds out chance matches.
            if (bytes[i] == 0x0f && oid == id && bytes[i + 9] == 0x0f && len > 0 && len < 16 &&
                i + 10 + 4 * static_cast<size_t>(len) <= bytes.size()) {
                std::vector<uint32_t> w(static_cast<size_t>(len));
                std::memcpy(w.data(), &bytes[i + 10], 4 * w.size());
                return w;
            }
        }
        return std::vector<uint32_t>{};
    };
    struct Case {
        int32_t id;
        int32_t sign;
        const char* value;
    };
    for (const Case& c : {Case{5, 1, "98765432109876543210987"}, Case{7, -1, "-2147483648"}, Case{9, -1, "-7500000000"},
                          Case{12, 1, "3000000000"}}) {
        SCOPED_TRACE(c.value);
        const BigInteger::Stored stored{c.sign, words(c.id), true};
        // An empty result means the record was not found; it would otherwise be read as zero.
        ASSERT_FALSE(stored.bits.empty());
        EXPECT_EQ(BigInteger::FromStored(stored), B(c.value));
        EXPECT_EQ(B(c.value).ToStored(), stored);
    }
}

}  // namespace
