// The progress record's direct writer and reader against the general ones:
// the same bytes out, the same record in, the general reader taking over for
// every file the direct one does not expect, and the read limits holding.
#include <random>

#include <gtest/gtest.h>

#include "data/SaveGraph.h"
#include "data/save/SaveCodec.h"
#include "nrbf/Reader.h"
#include "nrbf/Writer.h"
#include "support/MidGameSave.h"
#include "support/TestSupport.h"
#include "test_gamedatas_support.h"

namespace {

using core::BigInteger;
using Game::SaveCodec;
using Game::SavedDatas;
using Game::SaveGraph;
using tollway_test::FixturePath;
using tollway_test::ReadBytes;

const char* const kOtherLib = "OtherLib, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null";

BigInteger RandomMoney(std::mt19937& rng) {
    static const char* const kEdges[] = {
        "0",           "1",          "-1",         "2147483647", "-2147483647",
        "-2147483648", "2147483648", "4294967295", "4294967296", "-18446744073709551616"};
    std::uniform_int_distribution<int> pick(0, 14);
    const int k = pick(rng);
    if (k < 10) return BigInteger::Parse(kEdges[k]);
    std::string digits(std::uniform_int_distribution<size_t>(1, 60)(rng), '0');
    for (char& c : digits) c = char('0' + rng() % 10);
    digits[0] = char('1' + rng() % 9);
    return BigInteger::Parse((rng() % 2 ? "-" : "") + digits);
}

template <class T>
std::vector<T> RandomList(std::mt19937& rng, size_t maxSize) {
    std::vector<T> v(std::uniform_int_distribution<size_t>(0, maxSize)(rng));
    for (T& x : v) x = static_cast<T>(static_cast<int32_t>(rng()) / 1024);
    return v;
}

SavedDatas RandomRecord(std::mt19937& rng) {
    SavedDatas d;
    d.lastApplicationLaunchTime = rng();
    d.sessionCount = rng();
    d.GDPRConsent = rng() % 2;
    d.rateboxShown = static_cast<int32_t>(rng());
    d.coins = RandomMoney(rng);
    d.pendingCoins = RandomMoney(rng);
    d.wool = RandomMoney(rng);
    d.xp = RandomMoney(rng);
    d.nextJacpot = RandomMoney(rng);
    if (rng() % 4 == 0)
        d.currentMissionPack.reset();
    else
        d.currentMissionPack->missions[rng() % 3] = {float(rng() % 100) / 4, true, rng() % 2 == 0};
    d.jackpotProgress = float(rng() % 1000) / 999;
    d.level = static_cast<int32_t>(rng() % 500);
    d.isFirstJackpot = rng() % 2;
    if (rng() % 4 == 0)
        d.unlockedFarms.reset();
    else
        d.unlockedFarms = RandomList<int32_t>(rng, 6);
    d.unlockedLanes = RandomList<int32_t>(rng, 3);
    d.upgrades = RandomList<int32_t>(rng, 6);
    d.bonusesTimers = RandomList<float>(rng, 5);
    if (rng() % 5 == 0) {
        d.Farms.reset();
    } else {
        d.Farms->resize(rng() % 18);
        for (Game::Farm& f : *d.Farms) {
            f.unlockedLanes = RandomList<int32_t>(rng, 4);
            f.upgrades = RandomList<int32_t>(rng, 5);
            f.nextFarmShown = rng() % 2;
        }
    }
    d.rvCount72sent = rng() % 2;
    return d;
}

// Records that take every branch of the layout: defaults, the repaired
// first-launch record, empty and null lists, money at the int32 edges.
std::vector<SavedDatas> Records() {
    std::vector<SavedDatas> records;
    records.push_back(SavedDatas{});
    SavedDatas fresh;
    SavedDatas::UpdateSaveDatas(fresh, 2);
    records.push_back(fresh);
    SavedDatas nulls;
    nulls.currentMissionPack.reset();
    nulls.unlockedFarms.reset();
    nulls.Farms.reset();
    records.push_back(nulls);
    records.push_back(testsupport::MidGameSave());
    SavedDatas many = testsupport::MidGameSave();
    many.Farms->resize(300);  // a run of nulls longer than 255
    records.push_back(many);
    std::mt19937 rng(18);
    for (int i = 0; i < 40; ++i) records.push_back(RandomRecord(rng));
    return records;
}

// What the general reader makes of the bytes, or nullopt when it refuses them.
std::optional<SavedDatas> GeneralRead(std::span<const uint8_t> bytes, const nrbf::ReadLimits& limits = {}) {
    try {
        return SaveGraph::FromGraph(nrbf::Reader(limits).Read(bytes));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

TEST(SaveCodec, WritesTheGraphWritersBytesForEveryRecord) {
    for (const char* library : {nrbf::kDefaultGameLibrary.data(), kOtherLib}) {
        const std::vector<SavedDatas> records = Records();
        for (size_t i = 0; i < records.size(); ++i) {
            const auto direct = SaveCodec::Encode(records[i], library);
            ASSERT_TRUE(direct) << i;
            EXPECT_EQ(*direct, nrbf::Write(SaveGraph::ToGraph(records[i], library))) << library << " record " << i;
        }
    }
    // Names the direct writer cannot lay out go through the graph.
    EXPECT_FALSE(SaveCodec::Encode(SavedDatas{}, ""));
    EXPECT_FALSE(SaveCodec::Encode(SavedDatas{}, nrbf::kNumericsLibrary));
    EXPECT_EQ(SaveGraph::FromBytes(SaveGraph::ToBytes(testsupport::MidGameSave(), nrbf::kNumericsLibrary)),
              testsupport::MidGameSave());
}

TEST(SaveCodec, EmptyListsShareOneItemsArrayAsTheRuntimeWrites) {
    // The runtime's file of this record is 3,927 bytes: the second empty
    // integer list refers back to the first one's items array.
    const std::vector<uint8_t> bytes = SaveGraph::ToBytes(testsupport::MidGameSave());
    EXPECT_EQ(bytes.size(), 3927u);
    const nrbf::ObjectPtr root = nrbf::Read(bytes);
    const auto* saved = nrbf::AsClass(root);
    ASSERT_NE(saved, nullptr);
    const auto* lanes = nrbf::AsClass(*saved->Get("unlockedLanes"));
    const auto* upgrades = nrbf::AsClass(*saved->Get("upgrades"));
    ASSERT_TRUE(lanes && upgrades);
    EXPECT_EQ(nrbf::AsArray(*lanes->Get("_items")), nrbf::AsArray(*upgrades->Get("_items")));
}

TEST(SaveCodec, ReadsWhatTheGeneralReaderReads) {
    for (const char* library : {nrbf::kDefaultGameLibrary.data(), kOtherLib}) {
        const std::vector<SavedDatas> records = Records();
        for (size_t i = 0; i < records.size(); ++i) {
            const std::vector<uint8_t> bytes = SaveGraph::ToBytes(records[i], library);
            const auto direct = SaveCodec::TryDecode(bytes);
            ASSERT_TRUE(direct) << "our own file must take the direct path: record " << i;
            // What the game reads (the direct path with the reader's bounds) is
            // what the general reader gives.
            EXPECT_EQ(SaveGraph::FromBytes(bytes), GeneralRead(bytes)) << library << " record " << i;
        }
    }
}

TEST(SaveCodec, RuntimeFilesReadDirectlyAndOlderLayoutsFallBack) {
    REQUIRE_FIXTURES();
    struct Case {
        const char* name;
        bool direct;
    };
    // The older single-station record lacks two members: the general reader's.
    const Case cases[] = {{"saved_fresh", true},    {"saved_midgame", true}, {"saved_nulls", true},
                          {"saved_otherlib", true}, {"saved_legacy", false}, {"tuning_cache", false},
                          {"cpdata_full", false}};
    for (const Case& c : cases) {
        const auto bytes = ReadBytes(FixturePath(std::string(c.name) + ".nrbf"));
        const auto direct = SaveCodec::TryDecode(bytes);
        EXPECT_EQ(direct.has_value(), c.direct) << c.name;
        if (direct) {
            EXPECT_EQ(*direct, GeneralRead(bytes)) << c.name;
        }
    }
}

// Every truncation and every single-byte change of a file: the direct
// reader either gives what the general reader gives or leaves it to it, and
// SaveGraph::FromBytes never accepts what the general reader refuses.
TEST(SaveCodec, DamagedFilesReadAsTheGeneralReaderReadsThem) {
    SavedDatas d = testsupport::MidGameSave();
    d.Farms->resize(7);
    d.wool = BigInteger::Parse("-2147483648");
    d.unlockedFarms->clear();
    const std::vector<uint8_t> original = SaveGraph::ToBytes(d);
    for (size_t n = 0; n < original.size(); ++n) {
        const std::span<const uint8_t> cut(original.data(), n);
        ASSERT_FALSE(SaveCodec::TryDecode(cut)) << "cut at " << n;
    }
    std::vector<uint8_t> bytes = original;
    for (size_t at = 0; at < bytes.size(); ++at) {
        for (uint8_t flip : {uint8_t(0x01), uint8_t(0x80), uint8_t(0xff)}) {
            bytes[at] = original[at] ^ flip;
            const auto direct = SaveCodec::TryDecode(bytes);
            if (direct) {
                const auto general = GeneralRead(bytes);
                ASSERT_TRUE(general) << "accepted a file the general reader refuses: byte " << at << " ^ " << int(flip);
                ASSERT_EQ(*direct, *general) << "byte " << at << " ^ " << int(flip);
            }
        }
        bytes[at] = original[at];
    }
}

TEST(SaveCodec, ReadLimitsHoldOnTheDirectPath) {
    SavedDatas big = testsupport::MidGameSave();
    big.Farms->resize(2000);
    const std::vector<uint8_t> bytes = SaveGraph::ToBytes(big);
    ASSERT_TRUE(SaveCodec::TryDecode(bytes));

    nrbf::ReadLimits input;
    input.maxInputBytes = bytes.size() - 1;
    EXPECT_FALSE(SaveCodec::TryDecode(bytes, input));

    // 2,000 stations cost more than this budget: the direct reader stops
    // before building them, and the general reader refuses the file too.
    nrbf::ReadLimits memory;
    memory.maxMemoryBytes = 64 * 1024;
    EXPECT_FALSE(SaveCodec::TryDecode(bytes, memory));
    EXPECT_FALSE(GeneralRead(bytes, memory));

    nrbf::ReadLimits items;
    items.maxArrayItems = 1000;
    EXPECT_FALSE(SaveCodec::TryDecode(bytes, items));

    nrbf::ReadLimits objects;
    objects.maxObjects = 100;
    EXPECT_FALSE(SaveCodec::TryDecode(bytes, objects));
}

}  // namespace
