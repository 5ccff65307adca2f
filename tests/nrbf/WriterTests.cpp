// The bytes the writer must produce where the format leaves no choice:
// shared strings as references to the first, repeated class metadata as
// ClassWithId, packed null runs, and money in _sign/_bits form.
#include <algorithm>

#include <gtest/gtest.h>

#include "nrbf/Nrbf.h"

namespace {

using nrbf::MemberType;
using nrbf::ObjectPtr;
using nrbf::PrimitiveType;

// Negative ids come out in two's complement, so Le32(-4) is fc ff ff ff. The writer tests below
// use this for structs stored inline.
std::vector<uint8_t> Le32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
            static_cast<uint8_t>(u >> 24)};
}

// Finds the bytes at any position, without regard to where records begin. A needle has to be long
// enough that it can't turn up by chance inside other data.
bool Contains(const std::vector<uint8_t>& hay, const std::vector<uint8_t>& needle) {
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

// Adds no header, so its result is compared with a section or the tail of the writer's output and
// not with the whole stream.
std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

constexpr const char* kLib = "Lib, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

TEST(Writer, SharedStringIsWrittenOnceThenReferenced) {
    auto root = nrbf::MakeClass("T.Pair", kLib);
    auto s = nrbf::MakeString("same");
    root->Add("a", MemberType::OfString(), ObjectPtr(s));
    root->Add("b", MemberType::OfString(), ObjectPtr(s));
    root->Add("c", MemberType::OfString(), ObjectPtr(nrbf::MakeString("same")));  // equal, but another object
    const auto bytes = nrbf::Write(root);
    // Root 1, library 2: the string is object 3, its repeat a reference to 3,
    // the equal but distinct string a record of its own (id 4: a repeat of
    // the object looked up last uses no id).
    const std::vector<uint8_t> tail = Cat({{0x06},
                                           Le32(3),
                                           {0x04, 's', 'a', 'm', 'e', 0x09},
                                           Le32(3),
                                           {0x06},
                                           Le32(4),
                                           {0x04, 's', 'a', 'm', 'e', 0x0b}});
    // Stops the test if the output is too short, since stepping back by the tail's size would then
    // pass the beginning of the buffer.
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<long>(tail.size())));

    const ObjectPtr read = nrbf::Read(bytes);
    const auto* back = nrbf::AsClass(read);
    ASSERT_NE(back, nullptr);
    // These compare object pointers, not text. Sharing must survive the round trip: "a" and "b"
    // are one object again, while "c" stays separate although its text is equal.
    EXPECT_EQ(std::get<ObjectPtr>(*back->Get("a")), std::get<ObjectPtr>(*back->Get("b")));
    EXPECT_NE(std::get<ObjectPtr>(*back->Get("a")), std::get<ObjectPtr>(*back->Get("c")));
}

TEST(Writer, RepeatedClassUsesClassWithIdAndValueTypesGoInline) {
    auto root = nrbf::MakeClass("T.Wallet", kLib);
    // The two members declare the same type by different routes, TypeRef and MemberType, and the
    // second value must still be able to reuse the first one's metadata.
    root->Add("a", nrbf::TypeRef::Class("System.Numerics.BigInteger", std::string(nrbf::kNumericsLibrary)).AsMember(),
              ObjectPtr(nrbf::MakeBigInteger(nrbf::BigIntegerValue::FromInt64(5))));
    root->Add("b", MemberType::OfClass("System.Numerics.BigInteger", std::string(nrbf::kNumericsLibrary)),
              ObjectPtr(nrbf::MakeBigInteger(nrbf::BigIntegerValue::FromInt64(-7))));
    const auto bytes = nrbf::Write(root);
    // Libraries 2 and 3; first struct -4 with full metadata, second -5 reusing it.
    EXPECT_TRUE(Contains(bytes, Cat({{0x05}, Le32(-4), {26}})));
    // Reads as object -5 with the metadata of object -4, then the values alone: _sign is -7 and
    // _bits is null. The 26 in the check before it is the length of "System.Numerics.BigInteger",
    // which starts the full record.
    EXPECT_TRUE(Contains(bytes, Cat({{0x01}, Le32(-5), Le32(-4), Le32(-7), {0x0a}})));
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), uint8_t{'_'}), 2);  // _sign and _bits named once
}

TEST(Writer, NullRunsArePacked) {
    struct Case {
        size_t nulls;
        std::vector<uint8_t> encoding;
    };
    // The cases sit on the borders between the three encodings. One null is a plain 0x0a, runs of
    // 2 to 255 take 0x0d with a one-byte count, and from 256 the count no longer fits a byte, so
    // 0x0e carries it in four.
    const Case cases[] = {
        {1, {0x0a}},
        {2, {0x0d, 0x02}},
        {255, {0x0d, 0xff}},
        {256, Cat({{0x0e}, Le32(256)})},
        {299, Cat({{0x0e}, Le32(299)})},
    };
    for (const auto& c : cases) {
        std::vector<nrbf::Value> items{ObjectPtr(nrbf::MakeString("x"))};
        // The added slots hold default values, which must count as null. For a run of 2 the array
        // has 3 items, and that is the length expected in its record.
        items.resize(1 + c.nulls);
        auto array = nrbf::MakeArray(MemberType::OfString(), items);
        const auto bytes = nrbf::Write(array);
        // ArraySingleString 1, length, the string 2, then the run, MessageEnd.
        const auto expected = Cat({{0x11},
                                   Le32(1),
                                   Le32(static_cast<int32_t>(items.size())),
                                   {0x06},
                                   Le32(2),
                                   {0x01, 'x'},
                                   c.encoding,
                                   {0x0b}});
        // The tail takes in the array record from its first byte through the end marker, so an
        // extra or split null record would shift the bytes and fail.
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.end() - static_cast<long>(expected.size())))
            << c.nulls;
        const ObjectPtr read = nrbf::Read(bytes);
        const auto* back = nrbf::AsArray(read);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->items.size(), items.size());
        // Starts after slot 0, which holds the string.
        EXPECT_TRUE(std::all_of(back->items.begin() + 1, back->items.end(), nrbf::IsNull));
    }
}

TEST(Writer, ArraysAreTopLevelRecordsReferencedByMembers) {
    // The two trailing arguments of 2 appear in the output as the two integers right after the
    // reference to the items array.
    auto root = nrbf::MakeListWithItems(
        nrbf::TypeRef::Of(PrimitiveType::Int32),
        nrbf::MakeArray(MemberType::OfPrimitive(PrimitiveType::Int32), {int32_t{7}, int32_t{8}}), 2, 2);
    const auto bytes = nrbf::Write(root);
    // The list's member holds only a reference to object 2. The array follows once the list's own
    // values are done: type 0x0f, id 2, length 2, element type 8, then 7 and 8.
    EXPECT_TRUE(Contains(
        bytes, Cat({{0x09}, Le32(2), Le32(2), Le32(2), {0x0f}, Le32(2), Le32(2), {0x08}, Le32(7), Le32(8), {0x0b}})));
}

TEST(Writer, RefusesValuesThatDoNotMatchTheirDeclaredType) {
    auto root = nrbf::MakeClass("T.Bad", kLib);
    // Adding the float to an Int32 member is expected to succeed; the mismatch is caught when the
    // graph is written.
    root->Add("n", MemberType::OfPrimitive(PrimitiveType::Int32), 1.5f);
    EXPECT_THROW(nrbf::Write(root), nrbf::WriteError);
    EXPECT_THROW(nrbf::Write(nullptr), nrbf::WriteError);
}

// A value that fits an int32 is kept in _sign, with _bits null. Others have 1 or -1 in _sign and
// the magnitude in _bits, lowest word first: 7500000000 is 1 * 4294967296 + 3205032704, giving
// {0xbf08eb00, 1}. The exception is -2147483648, which fits an int32 but still goes to _bits,
// while -2147483647 does not.
TEST(Money, SignAndWordsFollowTheRuntimesForm) {
    struct Case {
        const char* decimal;
        int32_t sign;
        std::vector<uint32_t> bits;  // empty: _bits is null
    };
    const Case cases[] = {
        {"0", 0, {}},
        {"1234567", 1234567, {}},
        {"-42", -42, {}},
        {"2147483647", 2147483647, {}},
        {"-2147483647", -2147483647, {}},
        {"-2147483648", -1, {0x80000000u}},
        {"2147483648", 1, {0x80000000u}},
        {"3000000000", 1, {3000000000u}},
        {"-7500000000", -1, {0xbf08eb00u, 1}},
        {"98765432109876543210987", 1, {0x1e5fc5ebu, 0x15b5a63fu, 0x14eau}},
    };
    for (const auto& c : cases) {
        const auto value = nrbf::BigIntegerValue::FromDecimal(c.decimal);
        EXPECT_EQ(value.ToDecimal(), c.decimal);
        const auto record = nrbf::MakeBigInteger(value);
        EXPECT_EQ(std::get<int32_t>(*record->Get("_sign")), c.sign) << c.decimal;
        const auto* bits = nrbf::AsArray(*record->Get("_bits"));
        // An empty list in the table stands for a null _bits, not for an array of length zero.
        if (c.bits.empty()) {
            EXPECT_TRUE(nrbf::IsNull(*record->Get("_bits"))) << c.decimal;
        } else {
            ASSERT_NE(bits, nullptr) << c.decimal;
            std::vector<uint32_t> words;
            for (const auto& w : bits->items) words.push_back(std::get<uint32_t>(w));
            EXPECT_EQ(words, c.bits) << c.decimal;
        }
        // Reading the record back must give the same number, so the reader has to understand both
        // forms.
        EXPECT_EQ(nrbf::ReadBigInteger(*record), value) << c.decimal;
    }
    // The accepted form is an optional minus and then digits only, at least one. A plus sign, a
    // space or a decimal point throws instead of being skipped.
    for (const char* bad : {"", "-", "12a", "+5", " 1", "1.0"})
        EXPECT_THROW(nrbf::BigIntegerValue::FromDecimal(bad), std::invalid_argument) << bad;
}

TEST(Dictionary, BucketCountFollowsTheRuntimesGrowth) {
    // The pairs test both sides of each growth step: 3 entries still fit in 3 buckets, and a
    // fourth moves to 7. Growth doubles the size and takes the next prime in the runtime's table,
    // so 8 entries give 17 and not 11, because 7 doubled is already 14.
    const std::pair<size_t, int32_t> cases[] = {{0, 0}, {1, 3}, {3, 3}, {4, 7}, {7, 7}, {8, 17}, {18, 37}, {38, 89}};
    for (auto [n, size] : cases) EXPECT_EQ(nrbf::DictionaryHashSize(n), size) << n;
}

}  // namespace
