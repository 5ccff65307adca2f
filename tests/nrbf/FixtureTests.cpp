// Every fixture of the game's files decodes to its JSON, and writing that JSON
// gives a file that decodes to the same JSON; where the JSON holds everything
// the bytes do, the written file is byte-identical to the runtime's.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "support/TestSupport.h"

namespace {

using namespace nrbftest;

struct FixtureCase {
    const char* name;
    const char* library;  // the library the fixture records the game's classes under
    // Byte-identical unless the JSON form drops something the file holds:
    // lists' change counters (saved_fresh, saved_midgame), members the old
    // definition lacked (saved_legacy), the former class name (cpdata_former_ns).
    bool identicalBytes;
};

const char* const kTollGame = "TollGame, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

const FixtureCase kCases[] = {
    {"saved_fresh", kTollGame, false},
    {"saved_midgame", kTollGame, false},
    {"saved_legacy", kTollGame, false},
    {"saved_nulls", kTollGame, true},
    {"saved_otherlib", "OtherLib, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null", true},
    {"tuning_cache", kTollGame, true},
    {"cpdata_full", kTollGame, true},
    {"cpdata_empty", kTollGame, true},
    {"cpdata_former_ns", kTollGame, false},
};

class FixtureTest : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureTest, DecodesToItsJsonAndWritesBack) {
    REQUIRE_FIXTURES();
    const FixtureCase& c = GetParam();
    const auto bytes = ReadBytes(FixturePath(std::string(c.name) + ".nrbf"));
    const auto expected = ReadJson(FixturePath(std::string(c.name) + ".json"));
    const nrbf::JsonConverter converter(GameSchema(), c.library);

    const nrbf::Json decoded = converter.ToJson(nrbf::Read(bytes));
    EXPECT_TRUE(SameJson(decoded, expected));

    const auto written = nrbf::Write(converter.FromJson(expected));
    EXPECT_TRUE(SameJson(converter.ToJson(nrbf::Read(written)), expected));
    if (c.identicalBytes) {
        EXPECT_EQ(written, bytes);
    } else {
        EXPECT_NE(written, bytes);  // a fixture starting to match exactly should move to the identical set
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The runtime's change counters are the only difference left in these files:
// with the counters of the original restored, the bytes match.
TEST(FixtureVersions, OnlyListCountersDifferFromTheRuntimesFiles) {
    REQUIRE_FIXTURES();
    for (const char* name : {"saved_fresh", "saved_midgame"}) {
        const auto bytes = ReadBytes(FixturePath(std::string(name) + ".nrbf"));
        const nrbf::JsonConverter converter(GameSchema());
        const nrbf::ObjectPtr original = nrbf::Read(bytes);
        const nrbf::ObjectPtr rebuilt = converter.FromJson(converter.ToJson(original));
        // Walk both graphs in step and copy _version from the original.
        std::function<void(const nrbf::Value&, const nrbf::Value&)> copy = [&](const nrbf::Value& from,
                                                                               const nrbf::Value& to) {
            const auto* f = nrbf::AsClass(from);
            auto t = nrbf::AsClassPtr(to);
            if (const auto* fa = nrbf::AsArray(from)) {
                const auto* ta = nrbf::AsArray(to);
                ASSERT_NE(ta, nullptr);
                for (size_t i = 0; i < fa->items.size() && i < ta->items.size(); ++i) copy(fa->items[i], ta->items[i]);
                return;
            }
            if (!f || !t) return;
            for (auto& m : t->members) {
                const nrbf::Value* fv = f->Get(m.name);
                if (!fv) continue;
                if (m.name == "_version")
                    m.value = *fv;
                else
                    copy(*fv, m.value);
            }
        };
        copy(original, rebuilt);
        EXPECT_EQ(nrbf::Write(rebuilt), bytes) << name;
    }
}

TEST(FixtureNames, FormerCrossPromotionNameReadsAsTheCurrentOne) {
    REQUIRE_FIXTURES();
    const auto bytes = ReadBytes(FixturePath("cpdata_former_ns.nrbf"));
    const auto root = nrbf::Read(bytes);
    ASSERT_NE(nrbf::AsClass(root), nullptr);
    EXPECT_EQ(nrbf::AsClass(root)->className, "CrossPromotion.CPSaveSystem+CPSaveData");
    const auto doc = nrbf::JsonConverter(GameSchema()).ToJson(root);
    EXPECT_EQ(doc["type"], "SDKBundle.CPSaveSystem+CPSaveData");
    // Written back under the current name.
    const auto again = nrbf::Read(nrbf::Write(nrbf::JsonConverter(GameSchema()).FromJson(doc)));
    EXPECT_EQ(nrbf::AsClass(again)->className, "SDKBundle.CPSaveSystem+CPSaveData");
}

}  // namespace
