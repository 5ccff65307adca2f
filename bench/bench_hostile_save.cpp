// Hostile player saves of about 4 MB, built from the mid-game fixture: each
// must be read (and, when accepted, turned into the save tools' JSON) or
// refused in well under 2 s. With TOLLWAY_HOSTILE_OUT=DIR the files are also
// written there, to measure `tollway save dump` on them with /usr/bin/time -v.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "crosspromo/CPSaveSchema.h"
#include "data/save/SaveSchemas.h"
#include "nrbf/Nrbf.h"

namespace {

constexpr size_t kTarget = 4000000;

std::string FixturePath(const char* name) {
    const char* dir = std::getenv("TOLLWAY_FIXTURES_DIR");
    return std::string(dir ? dir : TOLLWAY_CONTENT_DIR "/../../shared/fixtures") + "/nrbf/" + name;
}

nrbf::ObjectPtr Midgame() {
    std::ifstream in(FixturePath("saved_midgame.nrbf"), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return nrbf::Read(bytes);
}

std::shared_ptr<nrbf::ArrayObject> ItemsOf(const nrbf::ClassObject& list) {
    return std::const_pointer_cast<nrbf::ArrayObject>(
        std::static_pointer_cast<const nrbf::ArrayObject>(std::get<nrbf::ObjectPtr>(*list.Get("_items"))));
}

void SetList(nrbf::ClassObject& list, std::vector<nrbf::Value> items) {
    auto a = ItemsOf(list);
    a->lengths = {static_cast<int32_t>(items.size())};
    list.Find("_size")->value = static_cast<int32_t>(items.size());
    a->items = std::move(items);
}

// Thousands of records of one class with long names, each naming the class
// by id: the names are in the file once.
std::vector<uint8_t> RepeatedClassRecords() {
    auto root = nrbf::AsClassPtr(Midgame());
    const nrbf::Name name(std::string(65536, 'N'));
    std::vector<nrbf::Value> items;
    for (size_t i = 0; i < (kTarget - 200000) / 15; ++i) {
        auto c = nrbf::MakeClass(name, "TollGame");
        c->Add(name, nrbf::MemberType::OfPrimitive(nrbf::PrimitiveType::Boolean), true);
        items.emplace_back(nrbf::ObjectPtr(c));
    }
    root->Add("extra", nrbf::MemberType::OfObjectArray(),
              nrbf::ObjectPtr(nrbf::MakeArray(nrbf::MemberType::OfObject(), std::move(items))));
    return nrbf::Write(root);
}

// Coins of 350,000 32-bit words (3.4 million digits), about as much
// as the reader's memory budget takes.
std::vector<uint8_t> HugeMoney() {
    auto root = nrbf::AsClassPtr(Midgame());
    nrbf::BigIntegerValue v;
    v.magnitude.assign(350000, 0x9e3779b9u);
    root->Find("coins")->value = nrbf::ObjectPtr(nrbf::MakeBigInteger(v));
    return nrbf::Write(root);
}

// One farm in every slot of the farm list, its lanes list long: small on
// disk, the product of the two once written out in full.
std::vector<uint8_t> SharedFarms() {
    auto root = nrbf::AsClassPtr(Midgame());
    auto* farms = const_cast<nrbf::ClassObject*>(nrbf::AsClass(*root->Get("Farms")));
    const nrbf::Value farm = ItemsOf(*farms)->items[0];
    auto* lanes = const_cast<nrbf::ClassObject*>(nrbf::AsClass(*nrbf::AsClass(farm)->Get("unlockedLanes")));
    SetList(*lanes, std::vector<nrbf::Value>(kTarget / 10, int32_t{1}));
    SetList(*farms, std::vector<nrbf::Value>(kTarget / 10, farm));
    return nrbf::Write(root);
}

// Ints in the save's upgrades list: 350,000 (taken), then a million
// (past the memory budget).
template <size_t N>
std::vector<uint8_t> LongList() {
    auto root = nrbf::AsClassPtr(Midgame());
    auto* upgrades = const_cast<nrbf::ClassObject*>(nrbf::AsClass(*root->Get("upgrades")));
    SetList(*upgrades, std::vector<nrbf::Value>(N, int32_t{7}));
    return nrbf::Write(root);
}

const nrbf::JsonConverter& Converter() {
    static const nrbf::JsonConverter c = [] {
        nrbf::Schema s = Game::SaveSchemas::PlayerSave();
        s.Merge(SDKBundle::CPSaveSchema::Get());
        return nrbf::JsonConverter(s);
    }();
    return c;
}

void Run(benchmark::State& state, std::vector<uint8_t> (*build)(), const char* fileName) {
    const std::vector<uint8_t> bytes = build();
    if (const char* out = std::getenv("TOLLWAY_HOSTILE_OUT")) {
        std::ofstream f(std::string(out) + "/" + fileName, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    bool accepted = false;
    for (auto _ : state) {
        const auto result = nrbf::Reader().TryRead(bytes);
        accepted = result.ok();
        if (accepted) {
            try {
                benchmark::DoNotOptimize(Converter().ToJson(result.root).size());
            } catch (const nrbf::ConvertError&) {
                accepted = false;
            }
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.counters["dumped"] = accepted ? 1 : 0;
}

}  // namespace

BENCHMARK_CAPTURE(Run, RepeatedClassRecords, &RepeatedClassRecords, "repeated_class_records.nrbf")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, HugeMoney, &HugeMoney, "huge_money.nrbf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, SharedFarms, &SharedFarms, "shared_farms.nrbf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, LongList, &LongList<350000>, "long_list.nrbf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, LongerList, &LongList<(kTarget - 100000) / 4>, "longer_list.nrbf")
    ->Unit(benchmark::kMillisecond);

// Money to decimal text and back, 10^5 digits.
static void MoneyDecimal(benchmark::State& state) {
    const std::string digits(100000, '8');
    for (auto _ : state) benchmark::DoNotOptimize(nrbf::BigIntegerValue::FromDecimal(digits).ToDecimal());
}
BENCHMARK(MoneyDecimal)->Unit(benchmark::kMillisecond);
