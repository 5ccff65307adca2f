// Building and reading the object graph of product.sav.
#include "data/SaveGraph.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <map>

#include "data/GameConfig.h"
#include "data/save/SaveCodec.h"
#include "data/save/SaveSchemas.h"
#include "engine/core/Log.h"
#include "nrbf/FormatError.h"
#include "nrbf/Reader.h"
#include "nrbf/Writer.h"

namespace Game {

namespace {

using nrbf::MemberType;
using nrbf::PrimitiveType;
using nrbf::TypeRef;
using nrbf::Value;

// ---- Writing ----

struct Builder {
    // Stored with the game's own record classes: the root, the stations, the mission pack and its
    // missions. Lists and big integers are system types and do not use it.
    std::string library;
    // The platform gives every list created empty one shared zero-length
    // array per element type; the files say so with a second reference.
    mutable std::map<std::string, std::shared_ptr<nrbf::ArrayObject>> emptyItems;

    // Keyed by element type, so two empty integer lists such as unlockedLanes and upgrades point
    // to the same array, while an empty float list gets another. The sharing reaches as far as
    // this Builder, which ToGraph makes anew for each save.
    std::shared_ptr<nrbf::ArrayObject> EmptyItems(const TypeRef& element) const {
        auto& slot = emptyItems[element.Name()];
        if (!slot) slot = nrbf::MakeTypedArray(element, {});
        return slot;
    }

    nrbf::ObjectPtr NewList(const TypeRef& element, std::vector<Value> items) const {
        // The count is taken before the items are moved away, because it is needed afterwards for
        // the capacity.
        const size_t n = items.size();
        if (n == 0) return nrbf::MakeListWithItems(element, EmptyItems(element), 0, 0);
        return nrbf::MakeList(element, std::move(items), SaveGraph::ListCapacity(n));
    }

    TypeRef FarmType() const { return TypeRef::Class(std::string(SaveSchemas::kFarm), library); }
    TypeRef MissionType() const { return TypeRef::Class(std::string(SaveSchemas::kMissionData), library); }

    // Gives the declared type of a list member separately from its value, so a member whose list
    // is null can still be written with its type.
    static MemberType ListMember(const TypeRef& element) {
        return MemberType::OfSystemClass(nrbf::ListClassName(element));
    }

    // p and T are passed separately and must agree, as Int32 does with int32_t and Single with
    // float: p sets the declared element type, while T decides what each Value holds.
    template <class T>
    Value PrimitiveList(PrimitiveType p, const std::vector<T>& values) const {
        std::vector<Value> items;
        items.reserve(values.size());
        for (T v : values) items.emplace_back(v);
        return NewList(TypeRef::Of(p), std::move(items));
    }

    void AddIntList(nrbf::ClassObject& c, std::string name, const std::vector<int32_t>& values) const {
        c.Add(std::move(name), ListMember(TypeRef::Of(PrimitiveType::Int32)),
              PrimitiveList(PrimitiveType::Int32, values));
    }

    // Money is written as a sign flag and a magnitude in 32-bit words. ToStored has two forms:
    // with bits, the words are the magnitude; without bits, the sign word is itself the number. So
    // -25 without bits becomes negative with magnitude {25}, and 0 keeps an empty magnitude.
    static void AddMoney(nrbf::ClassObject& c, std::string name, const core::BigInteger& money) {
        const core::BigInteger::Stored stored = money.ToStored();
        nrbf::BigIntegerValue v;
        v.negative = money.Sign() < 0;
        v.magnitude = stored.hasBits ? stored.bits : std::vector<uint32_t>{};
        if (!stored.hasBits && stored.sign != 0) {
            // Small values: the magnitude is the sign word's absolute value.
            const int64_t s = stored.sign;
            // The negation is done in 64 bits because the smallest 32-bit number has no positive
            // 32-bit counterpart: -2147483648 becomes 2147483648, which fits the unsigned word.
            v.magnitude = {static_cast<uint32_t>(s < 0 ? -s : s)};
        }
        c.Add(std::move(name),
              MemberType::OfClass(std::string(nrbf::kBigIntegerClass), std::string(nrbf::kNumericsLibrary)),
              nrbf::ObjectPtr(nrbf::MakeBigInteger(v)));
    }

    // Inside Builder this method's name hides the station type, which is why the type is spelled
    // Game::Farm here and in Saved.
    nrbf::ObjectPtr Farm(const Game::Farm& farm) const {
        auto c = nrbf::MakeClass(std::string(SaveSchemas::kFarm), library);
        AddIntList(*c, "unlockedLanes", farm.unlockedLanes);
        AddIntList(*c, "upgrades", farm.upgrades);
        c->Add("nextFarmShown", MemberType::OfPrimitive(PrimitiveType::Boolean), farm.nextFarmShown);
        return c;
    }

    nrbf::ObjectPtr MissionPack(const MissionPackData& pack) const {
        auto c = nrbf::MakeClass(std::string(SaveSchemas::kMissionPackData), library);
        c->Add("index", MemberType::OfPrimitive(PrimitiveType::Int32), pack.index);
        std::vector<Value> missions;
        for (const MissionData& m : pack.missions) {
            auto mc = nrbf::MakeClass(std::string(SaveSchemas::kMissionData), library);
            mc->Add("value", MemberType::OfPrimitive(PrimitiveType::Single), m.value);
            mc->Add("completed", MemberType::OfPrimitive(PrimitiveType::Boolean), m.completed);
            mc->Add("claimed", MemberType::OfPrimitive(PrimitiveType::Boolean), m.claimed);
            missions.emplace_back(nrbf::ObjectPtr(mc));
        }
        // The missions are a plain array and not a list, so ReadMissionPack must fetch them with
        // AsArray; the list reader would not fit this member.
        c->Add("missions", MissionType().ArrayMember(),
               nrbf::ObjectPtr(nrbf::MakeTypedArray(MissionType(), std::move(missions))));
        return c;
    }

    // Each name must match the one FromGraph asks for, odd spellings such as nextJacpot included.
    // The reader treats an absent member as empty, so a name changed on one side would lose the
    // value without an error.
    nrbf::ObjectPtr Saved(const SavedDatas& d) const {
        auto c = nrbf::MakeClass(std::string(SaveSchemas::kSavedDatas), library);
        const auto u32 = MemberType::OfPrimitive(PrimitiveType::UInt32);
        const auto i32 = MemberType::OfPrimitive(PrimitiveType::Int32);
        const auto boolean = MemberType::OfPrimitive(PrimitiveType::Boolean);
        const auto single = MemberType::OfPrimitive(PrimitiveType::Single);
        c->Add("lastApplicationLaunchTime", u32, d.lastApplicationLaunchTime);
        c->Add("consecutiveDaysLaunches", u32, d.consecutiveDaysLaunches);
        c->Add("lastApplicationQuitTime", u32, d.lastApplicationQuitTime);
        c->Add("firstApplicationLaunchTime", u32, d.firstApplicationLaunchTime);
        c->Add("sessionCount", u32, d.sessionCount);
        c->Add("lifetimeCollect", u32, d.lifetimeCollect);
        c->Add("lifetimeRewardedShown", u32, d.lifetimeRewardedShown);
        c->Add("GDPRConsent", boolean, d.GDPRConsent);
        c->Add("rateboxShown", i32, d.rateboxShown);
        AddMoney(*c, "coins", d.coins);
        AddMoney(*c, "pendingCoins", d.pendingCoins);
        AddMoney(*c, "wool", d.wool);
        AddMoney(*c, "xp", d.xp);
        AddMoney(*c, "nextJacpot", d.nextJacpot);
        // A record without a pack still gets this member, with a null value; on reading, null
        // leaves the optional empty again.
        c->Add("currentMissionPack", MemberType::OfClass(std::string(SaveSchemas::kMissionPackData), library),
               d.currentMissionPack ? Value(MissionPack(*d.currentMissionPack)) : Value());
        c->Add("jackpotProgress", single, d.jackpotProgress);
        c->Add("level", i32, d.level);
        c->Add("stage", i32, d.stage);
        c->Add("world", i32, d.world);
        c->Add("upgradeNumberSinceRV", i32, d.upgradeNumberSinceRV);
        c->Add("distance", single, d.distance);
        c->Add("moneyMultiplierExtended", boolean, d.moneyMultiplierExtended);
        c->Add("isFirstJackpot", boolean, d.isFirstJackpot);
        c->Add("selectedFarm", i32, d.selectedFarm);
        // An absent list is written as null and an empty one as a list with no entries, so the two
        // remain distinct after a round trip.
        c->Add("unlockedFarms", ListMember(TypeRef::Of(PrimitiveType::Int32)),
               d.unlockedFarms ? PrimitiveList(PrimitiveType::Int32, *d.unlockedFarms) : Value());
        AddIntList(*c, "unlockedLanes", d.unlockedLanes);
        c->Add("haveCompleteTutorial", boolean, d.haveCompleteTutorial);
        c->Add("haveCompleteMapScroll", boolean, d.haveCompleteMapScroll);
        AddIntList(*c, "upgrades", d.upgrades);
        c->Add("bonusesTimers", ListMember(TypeRef::Of(PrimitiveType::Single)),
               PrimitiveList(PrimitiveType::Single, d.bonusesTimers));
        c->Add("moneyMultiplierRemainingTime", single, d.moneyMultiplierRemainingTime);
        // Remains null when there is no station list. A list that exists but holds no stations
        // goes through NewList and is written as an empty list.
        Value farms;
        if (d.Farms) {
            std::vector<Value> items;
            items.reserve(d.Farms->size());
            for (const Game::Farm& f : *d.Farms) items.emplace_back(Farm(f));
            farms = NewList(FarmType(), std::move(items));
        }
        c->Add("Farms", ListMember(FarmType()), farms);
        c->Add("rvCount48sent", boolean, d.rvCount48sent);
        c->Add("rvCount72sent", boolean, d.rvCount72sent);
        return c;
    }
};

// ---- Reading ----

[[noreturn]] void Fail(std::string_view where, std::string_view what) {
    // The text starts with the path of the member, as in "SavedDatas.coins: member is not a
    // record". Callers rely on this not returning: Primitive has no return statement after its
    // call.
    throw SaveGraphError(std::string(where) + ": " + std::string(what));
}

// Reads the members of one record by name. An absent member gives a default or an empty result,
// while a member of the wrong kind throws with its full path. The record is held by reference, so
// the graph must outlive the reader.
class RecordReader {
public:
    RecordReader(const nrbf::ClassObject& record, std::string where) : m_record(record), m_where(std::move(where)) {}

    // An absent member gives T{}, that is 0 or false. A present one must hold exactly T: nothing
    // is converted, so a signed integer where an unsigned one is expected is refused, and so is a
    // null.
    template <class T>
    T Primitive(std::string_view name) const {
        const Value* v = m_record.Get(name);
        if (!v) return T{};
        if (const T* p = std::get_if<T>(v)) return *p;
        Fail(m_where + "." + std::string(name), "member has an unexpected type");
    }

    // Null and absent both give nullptr, so callers need one test for "nothing there". The pointer
    // belongs to the graph and must not be kept beyond it.
    const nrbf::ClassObject* Record(std::string_view name) const {
        const Value* v = m_record.Get(name);
        if (!v || nrbf::IsNull(*v)) return nullptr;
        const nrbf::ClassObject* c = nrbf::AsClass(*v);
        if (!c) Fail(m_where + "." + std::string(name), "member is not a record");
        return c;
    }

    // An absent amount reads as a default BigInteger. A format error from the nrbf reader is
    // turned into a SaveGraphError that names the member, so callers see the same kind of failure
    // as for a wrong type.
    core::BigInteger Money(std::string_view name) const {
        const nrbf::ClassObject* c = Record(name);
        if (!c) return core::BigInteger();
        try {
            const nrbf::BigIntegerValue v = nrbf::ReadBigInteger(*c);
            core::BigInteger::Stored stored;
            if (v.IsZero()) {
                stored.sign = 0;
            } else {
                // With bits present, the sign word carries only the direction and the words carry
                // the size: -25 is read as sign -1 with bits {25}.
                stored.sign = v.negative ? -1 : 1;
                stored.bits = v.magnitude;
                stored.hasBits = true;
            }
            return core::BigInteger::FromStored(stored);
        } catch (const nrbf::FormatError& e) {
            Fail(m_where + "." + std::string(name), e.reason());
        }
    }

    // The valid entries of a list member; nullopt when the member is absent or null.
    std::optional<std::vector<Value>> List(std::string_view name) const {
        const nrbf::ClassObject* c = Record(name);
        if (!c) return std::nullopt;
        try {
            return nrbf::ReadList(*c).items;
        } catch (const nrbf::FormatError& e) {
            Fail(m_where + "." + std::string(name), e.reason());
        }
    }

    // Entries beyond maxItems are cut off before any types are checked, so a wrong entry past the
    // limit does no harm, while one within it rejects the whole read. Without an argument the
    // length is not limited.
    template <class T>
    std::optional<std::vector<T>> PrimitiveList(std::string_view name,
                                                size_t maxItems = std::numeric_limits<size_t>::max()) const {
        auto items = List(name);
        if (!items) return std::nullopt;
        if (items->size() > maxItems) items->resize(maxItems);
        std::vector<T> out;
        out.reserve(items->size());
        for (const Value& v : *items) {
            if (const T* p = std::get_if<T>(&v)) {
                out.push_back(*p);
            } else {
                Fail(m_where + "." + std::string(name), "list entry has an unexpected type");
            }
        }
        return out;
    }

    const std::string& where() const { return m_where; }

private:
    const nrbf::ClassObject& m_record;
    std::string m_where;
};

// A missing list becomes an empty one here. The lengths are not brought to the number of lanes or
// upgrade types at this stage; the lists are only kept from exceeding kMaxFarmListRead entries.
Farm ReadFarm(const nrbf::ClassObject& c, const std::string& where) {
    RecordReader r(c, where);
    Farm farm;
    farm.unlockedLanes =
        r.PrimitiveList<int32_t>("unlockedLanes", SaveGraph::kMaxFarmListRead).value_or(std::vector<int32_t>{});
    farm.upgrades = r.PrimitiveList<int32_t>("upgrades", SaveGraph::kMaxFarmListRead).value_or(std::vector<int32_t>{});
    farm.nextFarmShown = r.Primitive<bool>("nextFarmShown");
    return farm;
}

MissionPackData ReadMissionPack(const nrbf::ClassObject& c) {
    RecordReader r(c, "currentMissionPack");
    MissionPackData pack;
    pack.index = r.Primitive<int32_t>("index");
    const Value* missions = c.Get("missions");
    if (!missions || nrbf::IsNull(*missions)) return pack;  // three fresh missions
    const nrbf::ArrayObject* array = nrbf::AsArray(*missions);
    if (!array) Fail("currentMissionPack.missions", "member is not an array");
    // Copies no more than both sides hold: two stored missions leave the third at its defaults,
    // and of five stored ones the last two are ignored.
    const size_t n = std::min(array->items.size(), MissionPackData::kMissionCount);
    for (size_t i = 0; i < n; ++i) {
        const Value& item = array->items[i];
        // A null entry keeps its place and leaves a default mission there, so the missions after
        // it do not move up.
        if (nrbf::IsNull(item)) continue;
        const nrbf::ClassObject* m = nrbf::AsClass(item);
        if (!m) Fail("currentMissionPack.missions", "entry is not a record");
        RecordReader mr(*m, "currentMissionPack.missions[" + std::to_string(i) + "]");
        pack.missions[i].value = mr.Primitive<float>("value");
        pack.missions[i].completed = mr.Primitive<bool>("completed");
        pack.missions[i].claimed = mr.Primitive<bool>("claimed");
    }
    return pack;
}

}  // namespace

static_assert(SaveGraph::kMaxFarmsRead >= static_cast<size_t>(GameSettings::kMaxFarmCountLimit),
              "every station a configuration may have must be read from the save");

// Gives the capacity of a list that starts at 4 and doubles when full: 3 entries give 4, 5 give 8
// and 9 give 16. An empty list has none.
int32_t SaveGraph::ListCapacity(size_t size) {
    if (size == 0) return 0;
    if (size <= 4) return 4;
    // The limit works out at 1073741824, or 2 to the power 30. Above it the next power of two does
    // not fit an int32_t, so the size itself is used; at the limit bit_ceil still returns the same
    // number.
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 2 + 1)) return static_cast<int32_t>(size);
    return static_cast<int32_t>(std::bit_ceil(size));
}

nrbf::ObjectPtr SaveGraph::ToGraph(const SavedDatas& data, std::string_view library) {
    // The Builder is a temporary, but the graph outlives it: the empty arrays are held by shared
    // pointers.
    return Builder{std::string(library), {}}.Saved(data);
}

SavedDatas SaveGraph::FromGraph(const nrbf::ObjectPtr& root) {
    // The Value is a temporary too; the record pointer stays good because the caller's root keeps
    // the object alive throughout the call. A null root ends in the same error as a root of
    // another kind.
    const nrbf::ClassObject* c = root ? nrbf::AsClass(Value(root)) : nullptr;
    if (!c) throw SaveGraphError("the root object is not a record");
    // Without this test an unrelated record would read as a save full of zeros, because absent
    // members are not errors.
    if (c->className != SaveSchemas::kSavedDatas)
        throw SaveGraphError("the root record is " + engine::log::Untrusted(c->className) + ", not " +
                             std::string(SaveSchemas::kSavedDatas));

    // Start from "nothing read" rather than from the record's defaults: an
    // older file's missing members must look missing to the migration.
    SavedDatas d;
    d.currentMissionPack.reset();
    d.unlockedFarms.reset();
    d.Farms.reset();

    RecordReader r(*c, "SavedDatas");
    d.lastApplicationLaunchTime = r.Primitive<uint32_t>("lastApplicationLaunchTime");
    d.consecutiveDaysLaunches = r.Primitive<uint32_t>("consecutiveDaysLaunches");
    d.lastApplicationQuitTime = r.Primitive<uint32_t>("lastApplicationQuitTime");
    d.firstApplicationLaunchTime = r.Primitive<uint32_t>("firstApplicationLaunchTime");
    d.sessionCount = r.Primitive<uint32_t>("sessionCount");
    d.lifetimeCollect = r.Primitive<uint32_t>("lifetimeCollect");
    d.lifetimeRewardedShown = r.Primitive<uint32_t>("lifetimeRewardedShown");
    d.GDPRConsent = r.Primitive<bool>("GDPRConsent");
    d.rateboxShown = r.Primitive<int32_t>("rateboxShown");
    d.coins = r.Money("coins");
    d.pendingCoins = r.Money("pendingCoins");
    d.wool = r.Money("wool");
    d.xp = r.Money("xp");
    d.nextJacpot = r.Money("nextJacpot");
    if (const nrbf::ClassObject* pack = r.Record("currentMissionPack")) d.currentMissionPack = ReadMissionPack(*pack);
    d.jackpotProgress = r.Primitive<float>("jackpotProgress");
    d.level = r.Primitive<int32_t>("level");
    d.stage = r.Primitive<int32_t>("stage");
    d.world = r.Primitive<int32_t>("world");
    d.upgradeNumberSinceRV = r.Primitive<int32_t>("upgradeNumberSinceRV");
    d.distance = r.Primitive<float>("distance");
    d.moneyMultiplierExtended = r.Primitive<bool>("moneyMultiplierExtended");
    d.isFirstJackpot = r.Primitive<bool>("isFirstJackpot");
    d.selectedFarm = r.Primitive<int32_t>("selectedFarm");
    // Stays empty when the member is absent, so that it can be told from a list without entries.
    // The lists below that use value_or give up this distinction.
    d.unlockedFarms = r.PrimitiveList<int32_t>("unlockedFarms");
    d.unlockedLanes = r.PrimitiveList<int32_t>("unlockedLanes").value_or(std::vector<int32_t>{});
    d.haveCompleteTutorial = r.Primitive<bool>("haveCompleteTutorial");
    d.haveCompleteMapScroll = r.Primitive<bool>("haveCompleteMapScroll");
    d.upgrades = r.PrimitiveList<int32_t>("upgrades").value_or(std::vector<int32_t>{});
    d.bonusesTimers = r.PrimitiveList<float>("bonusesTimers").value_or(std::vector<float>{});
    d.moneyMultiplierRemainingTime = r.Primitive<float>("moneyMultiplierRemainingTime");
    if (auto farms = r.List("Farms")) {
        if (farms->size() > kMaxFarmsRead) {
            engine::log::Warning("Save file: " + std::to_string(farms->size()) + " station records, only the first " +
                                 std::to_string(kMaxFarmsRead) + " are read");
            // Cut before the loop, so surplus records are neither converted nor checked, and a
            // malformed one among them cannot fail the load.
            farms->resize(kMaxFarmsRead);
        }
        // Creates the list even when the file holds no entries, which keeps an empty station list
        // apart from an absent one.
        d.Farms.emplace();
        d.Farms->reserve(farms->size());
        for (size_t i = 0; i < farms->size(); ++i) {
            const Value& item = (*farms)[i];
            // Passed on to ReadFarm so that an error deep inside names its station, as in
            // "Farms[1].upgrades".
            const std::string where = "Farms[" + std::to_string(i) + "]";
            if (nrbf::IsNull(item)) {
                // A hole in the station list would break every station after
                // it; a fresh station record stands in for it.
                d.Farms->emplace_back();
                continue;
            }
            const nrbf::ClassObject* farm = nrbf::AsClass(item);
            if (!farm) Fail(where, "entry is not a record");
            d.Farms->push_back(ReadFarm(*farm, where));
        }
    }
    d.rvCount48sent = r.Primitive<bool>("rvCount48sent");
    d.rvCount72sent = r.Primitive<bool>("rvCount72sent");
    return d;
}

std::vector<uint8_t> SaveGraph::ToBytes(const SavedDatas& data, std::string_view library) {
    // An empty result from Encode is not an error: the record then goes through the object graph
    // and the general writer. The explicit move is needed because a return would copy the vector
    // out of the optional.
    if (auto bytes = SaveCodec::Encode(data, library)) return std::move(*bytes);
    return nrbf::Write(ToGraph(data, library));
}

namespace {

// The bounds FromGraph applies while copying, applied to a record the direct
// decoder read, so both ways of reading give the game the same record.
void BoundAsFromGraph(SavedDatas& d) {
    if (!d.Farms) return;
    if (d.Farms->size() > SaveGraph::kMaxFarmsRead) {
        engine::log::Warning("Save file: " + std::to_string(d.Farms->size()) + " station records, only the first " +
                             std::to_string(SaveGraph::kMaxFarmsRead) + " are read");
        d.Farms->resize(SaveGraph::kMaxFarmsRead);
    }
    for (Farm& f : *d.Farms) {
        // The size is tested first because resize would also lengthen a shorter list, padding it
        // with zeros that the file did not hold.
        if (f.unlockedLanes.size() > SaveGraph::kMaxFarmListRead) f.unlockedLanes.resize(SaveGraph::kMaxFarmListRead);
        if (f.upgrades.size() > SaveGraph::kMaxFarmListRead) f.upgrades.resize(SaveGraph::kMaxFarmListRead);
    }
}

}  // namespace

SavedDatas SaveGraph::FromBytes(std::span<const uint8_t> bytes) {
    // Files in the game's own layout are read directly; older layouts and
    // anything unusual go through the general reader and its checks.
    if (auto direct = SaveCodec::TryDecode(bytes)) {
        // The bounds must be applied here because this path returns without passing through
        // FromGraph, where they are otherwise enforced.
        BoundAsFromGraph(*direct);
        return std::move(*direct);
    }
    // Reached when the direct decoder declines the bytes. Errors found from here on leave as
    // exceptions, so a caller must be ready to catch them.
    return FromGraph(nrbf::Read(bytes));
}

}  // namespace Game
