// Damaged and hostile streams: every one must end in a FormatError naming an
// offset, never a crash, a hang or an allocation the input cannot justify.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "support/TestSupport.h"

namespace {

using namespace nrbftest;
using nrbf::MemberType;
using nrbf::ObjectPtr;

// The cast to unsigned makes the shifts well defined for negative values, and the low byte goes
// first. Le32(-1) gives ff ff ff ff, the form a negative id or length takes in a stream.
std::vector<uint8_t> Le32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
            static_cast<uint8_t>(u >> 24)};
}

// Puts a valid 17-byte header before the parts: record type 0, root id 1, header id -1, version
// 1.0. A test must therefore supply object 1 and the closing 0x0b itself, or leave them out on
// purpose.
std::vector<uint8_t> Stream(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out = {0x00, 0x01, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff,
                                0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A system class record "C" with one member "m" of kind Object.
std::vector<uint8_t> ObjectHolder(int32_t id) {
    auto r = std::vector<uint8_t>{0x04};
    auto idb = Le32(id);
    r.insert(r.end(), idb.begin(), idb.end());
    // The record stops after the member's type byte, with no value for "m". Whatever part comes
    // next in the stream is read as that value: 0x0a for null, 0x09 and an id for a reference, or
    // another whole record inline.
    const std::vector<uint8_t> rest = {0x01, 'C', 0x01, 0x00, 0x00, 0x00, 0x01, 'm', 0x02};
    r.insert(r.end(), rest.begin(), rest.end());
    return r;
}

// Matches only a fragment of the reason, so the wording around it may change. A failed ASSERT
// leaves just this helper, and the caller carries on with its next case.
void ExpectFormatError(const std::vector<uint8_t>& bytes, const std::string& reasonPart) {
    const auto result = nrbf::Reader().TryRead(bytes);
    ASSERT_FALSE(result.ok());
    ASSERT_TRUE(result.error.has_value());
    EXPECT_NE(result.error->reason().find(reasonPart), std::string::npos) << result.error->what();
    // An offset equal to the size is allowed, because input that stops too early is only found out
    // at its end.
    EXPECT_LE(result.error->offset(), bytes.size());
}

TEST(HostileInput, EveryTruncationOfEveryFixtureIsAnError) {
    REQUIRE_FIXTURES();
    for (const char* name : kFixtures) {
        const auto bytes = ReadBytes(FixturePath(std::string(name) + ".nrbf"));
        for (size_t n = 0; n < bytes.size(); ++n) {
            // A copy of exactly n bytes, not a view of the whole file: a read past the cut then
            // leaves the buffer instead of quietly finding the real data behind it.
            const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
            const auto result = nrbf::Reader().TryRead(cut);
            ASSERT_FALSE(result.ok()) << name << " cut at " << n;
            // The bound is the cut length n, not the size of the fixture, so the reader can't
            // report a place it was never given.
            ASSERT_LE(result.error->offset(), n) << name << " cut at " << n;
        }
    }
}

TEST(HostileInput, MalformedStreamsAreRejectedWithAReason) {
    // Positive and just under the int32 maximum, so a check for negative counts lets it through
    // and only a check against the data or the limits can stop it.
    const int32_t huge = 0x7ffffff0;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // Each stream breaks one rule, and the expected text shows that the intended check caught it.
    // The rank product is 100000 cubed, or 10^15, which must not wrap round in 32 bits to a small
    // count. The string prefix ff ff ff 07 decodes to 16777215 bytes with one byte following. "no
    // header" and "version 2.0" bypass Stream, which would give them a good header.
    const Case cases[] = {
        {"no header", {0x0b}, "header"},
        {"unknown record type", Stream({{0x30}}), "unknown record type 48"},
        {"string longer than the data", Stream({{0x06}, Le32(1), {0xff, 0xff, 0xff, 0x07}, {'a'}}),
         "runs past the end"},
        {"over-long length prefix", Stream({{0x06}, Le32(1), {0xff, 0xff, 0xff, 0xff, 0xff, 0x01}}), "length prefix"},
        {"huge primitive array", Stream({{0x0f}, Le32(1), Le32(huge), {0x08}}), "exceeds the data left"},
        {"huge record array of nulls", Stream({{0x10}, Le32(1), Le32(huge), {0x0e}, Le32(huge), {0x0b}}),
         "more items than allowed"},
        {"huge member count", Stream({{0x04}, Le32(1), {0x01, 'C'}, Le32(huge)}), "member count"},
        {"huge rank product",
         Stream({{0x07}, Le32(1), {0x02}, Le32(3), Le32(100000), Le32(100000), Le32(100000), {0x00, 0x08}}),
         "more items than allowed"},
        {"negative array length", Stream({{0x11}, Le32(1), Le32(-1)}), "negative"},
        {"null run longer than the array", Stream({{0x11}, Le32(1), Le32(2), {0x0d, 0x03, 0x0b}}), "does not fit"},
        {"reference to nothing", Stream({ObjectHolder(1), {0x09}, Le32(7), {0x0b}}), "never defines"},
        {"duplicate object id", Stream({ObjectHolder(1), {0x0a}, {0x06}, Le32(1), {0x00, 0x0b}}), "defined twice"},
        {"metadata never defined", Stream({{0x01}, Le32(1), Le32(9), {0x0b}}), "not defined earlier"},
        {"library used before defined", Stream({{0x05}, Le32(1), {0x01, 'C', 0x00, 0x00, 0x00, 0x00}, Le32(5), {0x0b}}),
         "library id 5"},
        {"root missing", Stream({{0x06}, Le32(2), {0x00, 0x0b}}), "root object"},
        {"data after the end", Stream({{0x06}, Le32(1), {0x00, 0x0b, 0x00}}), "after the end"},
        {"null run outside an array", Stream({ObjectHolder(1), {0x0d, 0x02, 0x0b}}), "outside an array"},
        {"bad boolean", Stream({{0x0f}, Le32(1), Le32(1), {0x01, 0x02, 0x0b}}), "boolean"},
        {"unknown primitive type", Stream({{0x0f}, Le32(1), Le32(1), {0x04, 0x00, 0x0b}}), "primitive type 4"},
        {"version 2.0",
         {0x00, 0x01, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0b},
         "version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectFormatError(c.bytes, c.reason);
    }
}

// In the first stream object 1 refers forward to object 2, which has not been read at that point,
// so the loop can only show once both records are known.
TEST(HostileInput, ReferenceCyclesAreRejected) {
    // Object 1 holds object 2, which holds object 1 again.
    ExpectFormatError(Stream({ObjectHolder(1), {0x09}, Le32(2), ObjectHolder(2), {0x09}, Le32(1), {0x0b}}), "cycle");
    // An object holding itself.
    ExpectFormatError(Stream({ObjectHolder(1), {0x09}, Le32(1), {0x0b}}), "cycle");
}

TEST(HostileInput, DeepNestingIsRejected) {
    // Structs inline in structs, 200 deep.
    std::vector<uint8_t> inlineChain;
    for (int i = 1; i <= 200; ++i) {
        // The outermost holder needs id 1 because the header names that as the root. The others
        // take negative ids, as structs written inline do, and each one is the value of the member
        // before it.
        auto r = ObjectHolder(i == 1 ? 1 : -i);
        inlineChain.insert(inlineChain.end(), r.begin(), r.end());
    }
    // A null for the innermost member completes the chain, so depth is the only thing left to
    // reject.
    inlineChain.push_back(0x0a);
    ExpectFormatError(Stream({inlineChain, {0x0b}}), "nested too deeply");

    // A chain of references, each object a top-level record of its own.
    std::vector<uint8_t> refChain;
    // Object i refers to object i + 1. The records lie side by side in the stream, so the depth
    // comes from following the references and not from nested records.
    for (int i = 1; i <= 200; ++i) {
        auto r = ObjectHolder(i);
        refChain.insert(refChain.end(), r.begin(), r.end());
        refChain.push_back(0x09);
        auto next = Le32(i + 1);
        refChain.insert(refChain.end(), next.begin(), next.end());
    }
    // Gives the reference in object 200 a target. Without it the stream could fail as a reference
    // to nothing before depth mattered.
    auto last = ObjectHolder(201);
    refChain.insert(refChain.end(), last.begin(), last.end());
    refChain.push_back(0x0a);
    ExpectFormatError(Stream({refChain, {0x0b}}), "nested too deeply");
}

// Root 1 points to array 3, whose slots are string 4, string 4 and null. String 9 and object 5 are
// reached by nobody. Object 5 points to the root, but the root does not lead back to it, so this
// is no cycle.
TEST(HostileInput, AcceptsWhatTheRuntimeAccepts) {
    // Forward references, a library record between objects, a shared object
    // reached twice, and an unreachable record that refers back to the root.
    const auto bytes =
        Stream({ObjectHolder(1), {0x09}, Le32(3), {0x0c},           Le32(2),         {0x01, 'L'}, {0x06},  Le32(9),
                {0x00},          {0x10}, Le32(3), Le32(3),          {0x09},          Le32(4),     {0x09},  Le32(4),
                {0x0a},          {0x06}, Le32(4), {0x02, 'h', 'i'}, ObjectHolder(5), {0x09},      Le32(1), {0x0b}});
    const ObjectPtr root = nrbf::Read(bytes);
    const auto* holder = nrbf::AsClass(root);
    ASSERT_NE(holder, nullptr);
    const auto* array = nrbf::AsArray(*holder->Get("m"));
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->items.size(), 3u);
    // Compares pointers, so both slots must share one string object; two equal copies would fail.
    EXPECT_EQ(std::get<ObjectPtr>(array->items[0]), std::get<ObjectPtr>(array->items[1]));
    EXPECT_EQ(nrbf::AsString(array->items[0])->value, "hi");
    EXPECT_TRUE(nrbf::IsNull(array->items[2]));
}

TEST(HostileInput, ConverterRejectsGraphsThatDoNotMatchTheSchema) {
    const nrbf::JsonConverter converter(GameSchema());
    // The schema knows this class, and members left out are filled with defaults, so the error has
    // to come from "coins" being declared as Int32.
    auto wrong = nrbf::MakeClass("Game.GameDatas+SavedDatas", "L");
    wrong->Add("coins", MemberType::OfPrimitive(nrbf::PrimitiveType::Int32), int32_t{5});
    EXPECT_THROW(converter.ToJson(wrong), nrbf::ConvertError);
    // Here the class itself is unknown to the schema, so an empty record is enough.
    EXPECT_THROW(converter.ToJson(nrbf::MakeClass("Some.Other", "L")), nrbf::ConvertError);
}

}  // namespace
