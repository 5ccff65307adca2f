// Hostile files built from a real save: whatever their shape, reading them
// (and writing out their JSON form) must stay within a small multiple of the
// file's size, or end in a FormatError / ConvertError without getting there.
// Heap use is measured with a counting operator new for this test binary.
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <new>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

std::atomic<size_t> g_current{0};
std::atomic<size_t> g_peak{0};

void* Allocate(size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    const size_t now = g_current.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
    size_t peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {}
    return p;
}

void Release(void* p) {
    if (!p) return;
    g_current.fetch_sub(malloc_usable_size(p));
    std::free(p);
}

}  // namespace

void* operator new(size_t n) { return Allocate(n); }
void* operator new[](size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }

namespace {

using namespace nrbftest;

// Peak heap growth while f runs.
template <class F>
size_t PeakDuring(F&& f) {
    const size_t base = g_current.load();
    g_peak.store(base);
    f();
    return g_peak.load() - base;
}

nrbf::ObjectPtr MidgameRoot() { return nrbf::Read(ReadBytes(FixturePath("saved_midgame.nrbf"))); }

// The mid-game save with one more member: an object[] of `count` records.
// make(i) builds record i.
template <class Make>
std::vector<uint8_t> SaveWithExtraRecords(size_t count, Make&& make) {
    auto root = nrbf::AsClassPtr(MidgameRoot());
    std::vector<nrbf::Value> items;
    items.reserve(count);
    for (size_t i = 0; i < count; ++i) items.emplace_back(nrbf::ObjectPtr(make(i)));
    root->Add("extra", nrbf::MemberType::OfObjectArray(),
              nrbf::ObjectPtr(nrbf::MakeArray(nrbf::MemberType::OfObject(), std::move(items))));
    return nrbf::Write(root);
}

// Shared as a file's records share them, so that building the files is quick.
const nrbf::Name kLongName(std::string(8192, 'N'));
const nrbf::Name kLongLibrary("Lib" + std::string(8192, 'L'));

struct Shape {
    const char* name;
    std::vector<uint8_t> (*build)();
};

// Every shape is small on disk and was huge in memory when each record
// copied the names it shares with the others.
const Shape kShapes[] = {
    {"one class written once, then thousands of records naming it by id",
     [] {
         return SaveWithExtraRecords(4000, [](size_t) {
             auto c = nrbf::MakeClass(kLongName, "TollGame");
             c->Add(kLongName, nrbf::MemberType::OfPrimitive(nrbf::PrimitiveType::Boolean), true);
             return c;
         });
     }},
    {"thousands of classes of one long library",
     [] {
         return SaveWithExtraRecords(4000, [](size_t i) {
             auto c = nrbf::MakeClass("C" + std::to_string(i), kLongLibrary);
             c->Add("m", nrbf::MemberType::OfPrimitive(nrbf::PrimitiveType::Boolean), false);
             return c;
         });
     }},
    {"records whose members are declared as classes of a long library",
     [] {
         return SaveWithExtraRecords(4000, [](size_t) {
             auto c = nrbf::MakeClass("C", "TollGame");
             for (int m = 0; m < 4; ++m)
                 c->Add("m" + std::to_string(m), nrbf::MemberType::OfClass(kLongName, kLongLibrary), std::monostate{});
             return c;
         });
     }},
};

TEST(MemoryBound, RepeatedNamesCostTheirBytesOnce) {
    const nrbf::JsonConverter converter(GameSchema());
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        const std::vector<uint8_t> bytes = shape.build();
        size_t readPeak = 0;
        nrbf::ObjectPtr root;
        readPeak = PeakDuring([&] { root = nrbf::Read(bytes); });
        ASSERT_TRUE(root);
        // Each record of a few bytes costs a few hundred in memory; a copy of
        // its names would cost kilobytes.
        EXPECT_LE(readPeak, 48 * bytes.size()) << bytes.size() << " bytes on disk";
        // The JSON form only shows the members the game knows.
        const size_t dumpPeak = PeakDuring([&] { (void)converter.ToJson(root); });
        EXPECT_LE(dumpPeak, 2 * bytes.size());
    }
}

TEST(MemoryBound, BudgetsRefuseBeforeTheMemoryIsTaken) {
    // Each record takes several hundred bytes: 20,000 of them pass a 1 MiB budget.
    const std::vector<uint8_t> manyRecords = SaveWithExtraRecords(20000, [](size_t) {
        auto c = nrbf::MakeClass("C", "TollGame");
        c->Add("m", nrbf::MemberType::OfPrimitive(nrbf::PrimitiveType::Boolean), true);
        return c;
    });
    nrbf::ReadLimits limits;
    limits.maxMemoryBytes = 1u << 20;
    std::optional<nrbf::FormatError> error;
    const size_t peak = PeakDuring([&] { error = nrbf::Reader(limits).TryRead(manyRecords).error; });
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->reason().find("more memory than allowed"), std::string::npos) << error->what();
    EXPECT_LE(peak, 2 * limits.maxMemoryBytes);
    // The default budget takes it.
    EXPECT_TRUE(nrbf::Reader().TryRead(manyRecords).ok());

    // A file longer than the input limit is refused unread, like a corrupt one.
    std::vector<uint8_t> padded = ReadBytes(FixturePath("saved_fresh.nrbf"));
    limits = {};
    limits.maxInputBytes = padded.size() - 1;
    const auto tooLong = nrbf::Reader(limits).TryRead(padded);
    ASSERT_FALSE(tooLong.ok());
    EXPECT_EQ(tooLong.error->offset(), limits.maxInputBytes);
    EXPECT_NE(tooLong.error->reason().find("longer than the limit"), std::string::npos);
    padded.resize(nrbf::ReadLimits{}.maxInputBytes + 1);
    EXPECT_FALSE(nrbf::Reader().TryRead(padded).ok());
}

// One farm reached from every slot of the farm list, its lanes list reached
// from every farm: a few kilobytes on disk, millions of values once written
// out in full.
TEST(MemoryBound, SharedObjectsCannotMultiplyTheDump) {
    auto root = nrbf::AsClassPtr(MidgameRoot());
    const nrbf::ClassObject* farms = nrbf::AsClass(*root->Get("Farms"));
    ASSERT_TRUE(farms);
    auto itemsArray = std::const_pointer_cast<nrbf::ArrayObject>(
        std::static_pointer_cast<const nrbf::ArrayObject>(std::get<nrbf::ObjectPtr>(*farms->Get("_items"))));
    const nrbf::Value farm = itemsArray->items[0];
    nrbf::ClassObject* farmRecord = const_cast<nrbf::ClassObject*>(nrbf::AsClass(farm));
    ASSERT_TRUE(farmRecord);
    const auto* lanes = nrbf::AsClass(*farmRecord->Get("unlockedLanes"));
    ASSERT_TRUE(lanes);
    auto lanesItems = std::const_pointer_cast<nrbf::ArrayObject>(
        std::static_pointer_cast<const nrbf::ArrayObject>(std::get<nrbf::ObjectPtr>(*lanes->Get("_items"))));
    lanesItems->items.assign(20000, int32_t{1});
    lanesItems->lengths = {20000};
    const_cast<nrbf::ClassObject*>(lanes)->Find("_size")->value = int32_t{20000};
    itemsArray->items.assign(20000, farm);
    itemsArray->lengths = {20000};
    const_cast<nrbf::ClassObject*>(farms)->Find("_size")->value = int32_t{20000};
    const std::vector<uint8_t> bytes = nrbf::Write(root);
    ASSERT_LT(bytes.size(), 400000u);

    const nrbf::ObjectPtr again = nrbf::Read(bytes);
    nrbf::JsonConverter converter(GameSchema());
    converter.SetOutputLimit(2u << 20);
    std::string message;
    const size_t peak = PeakDuring([&] {
        try {
            (void)converter.ToJson(again);
        } catch (const nrbf::ConvertError& e) {
            message = e.what();
        }
    });
    EXPECT_NE(message.find("output limit"), std::string::npos) << message;
    EXPECT_LE(peak, 3 * (2u << 20));
}

// Money far beyond any real balance converts both ways exactly (the speed of
// it is in bench_save).
TEST(MemoryBound, HugeMoneyConvertsBothWays) {
    std::string digits(20000, '7');
    digits[0] = '9';
    const auto value = nrbf::BigIntegerValue::FromDecimal("-" + digits);
    EXPECT_TRUE(value.negative);
    EXPECT_EQ(value.ToDecimal(), "-" + digits);
    EXPECT_EQ(nrbf::BigIntegerValue::FromDecimal("000123").ToDecimal(), "123");
    EXPECT_EQ(nrbf::BigIntegerValue::FromDecimal("-0").ToDecimal(), "0");
    EXPECT_EQ(nrbf::BigIntegerValue::FromDecimal("4294967296").magnitude, (std::vector<uint32_t>{0, 1}));
    for (const char* bad : {"", "-", "12a", " 1", "+1"})
        EXPECT_THROW(nrbf::BigIntegerValue::FromDecimal(bad), std::invalid_argument) << bad;
}

}  // namespace

// Every input kept from fuzzing (and hostile files of known faults): read,
// written out as JSON when accepted, within a small multiple of its size.
TEST(MemoryBound, KeptRegressionInputs) {
    const std::filesystem::path dir = std::filesystem::path(TOLLWAY_SOURCE_DIR) / "fuzz" / "regressions";
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    const nrbf::JsonConverter converter(GameSchema());
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().filename().string());
        const std::vector<uint8_t> bytes = ReadBytes(entry.path().string());
        const size_t peak = PeakDuring([&] {
            const auto result = nrbf::Reader().TryRead(bytes);
            if (!result.ok()) {
                ASSERT_TRUE(result.error.has_value());
                EXPECT_LE(result.error->offset(), bytes.size());
                return;
            }
            EXPECT_TRUE(nrbf::Reader().TryRead(nrbf::Write(result.root)).ok());
            try {
                (void)converter.ToJson(result.root);
            } catch (const nrbf::ConvertError&) {}
        });
        EXPECT_LE(peak, 48 * bytes.size() + (1u << 20));
    }
}
