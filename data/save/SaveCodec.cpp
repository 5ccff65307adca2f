// The progress record's direct writer and reader.
//
// The writer hands out object ids exactly as the general writer does for the
// record's graph (one counter for objects, libraries and inline structs; a
// repeat lookup of anything but the object looked up last still uses up an
// id), so the two give the same bytes; the tests hold them to that. Every
// class's metadata is laid out once per library name and copied from then on.
//
// The reader walks the same layout in one pass: the top-level records must
// come in the order they were first referred to, each with the id it was
// referred to by, and each class's metadata must be the game's own, byte for
// byte. It gives up (nullopt) at the first thing it does not expect.
#include "data/save/SaveCodec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>

#include "data/SaveGraph.h"
#include "data/save/SaveSchemas.h"
#include "nrbf/Object.h"
#include "nrbf/RecordType.h"
#include "nrbf/RuntimeTypes.h"

namespace Game {

// Turns a SavedDatas into the bytes of a binary object graph and back. Both directions work
// through a queue: the root record comes first, each new reference met in a record adds an entry,
// and the entries are then handled in that order. Layouts holds the class metadata both sides
// share: the encoder copies it, the decoder compares the input with it. The queues hold plain
// pointers into the caller's data or into the result being built, so neither may move meanwhile.
// Numbers are copied as they lie in memory, hence the byte order check.
static_assert(std::endian::native == std::endian::little, "little-endian host required");

namespace {

// Record codes, member kinds and primitive codes of the stream.
using enum nrbf::RecordType;
constexpr uint8_t kPrimitive = static_cast<uint8_t>(nrbf::BinaryType::Primitive);
constexpr uint8_t kSystemClass = static_cast<uint8_t>(nrbf::BinaryType::SystemClass);
constexpr uint8_t kClass = static_cast<uint8_t>(nrbf::BinaryType::Class);
constexpr uint8_t kPrimitiveArray = static_cast<uint8_t>(nrbf::BinaryType::PrimitiveArray);
constexpr uint8_t kBoolean = static_cast<uint8_t>(nrbf::PrimitiveType::Boolean);
constexpr uint8_t kInt32 = static_cast<uint8_t>(nrbf::PrimitiveType::Int32);
constexpr uint8_t kSingle = static_cast<uint8_t>(nrbf::PrimitiveType::Single);
constexpr uint8_t kUInt32 = static_cast<uint8_t>(nrbf::PrimitiveType::UInt32);

// Ids the layout fixes: the root, then the two libraries its metadata needs.
constexpr int32_t kRootId = 1;
constexpr int32_t kGameLibraryId = 2;
constexpr int32_t kNumericsLibraryId = 3;
// Ids 1 to 3 are spent in the prologue. Referenced objects and inline money records all take
// theirs from the one counter that starts here.
constexpr int32_t kFirstFreeId = 4;

// The classes whose metadata is written once and then reused by id.
enum Layout : size_t { kSaved, kMoney, kPack, kMission, kIntList, kFloatList, kFarmList, kFarm, kLayoutCount };

// The length goes first, seven bits to a byte with the lowest bits in front, and the top bit set
// while more bytes follow: 200 gives 0xC8 0x01. The loop tests at its end so that an empty string
// still writes its single zero byte.
void PutString(std::vector<uint8_t>& out, std::string_view s) {
    auto n = static_cast<uint32_t>(s.size());
    do {
        uint8_t b = n & 0x7f;
        n >>= 7;
        if (n) b |= 0x80;
        out.push_back(b);
    } while (n);
    out.insert(out.end(), s.begin(), s.end());
}

void PutI32(std::vector<uint8_t>& out, int32_t v) {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
}

// One member of a class record. The kind decides which of the last three fields count;
// ClassMetadata leaves the others out of the bytes.
struct MemberDecl {
    std::string_view name;
    uint8_t kind;
    uint8_t primitive = 0;       // kPrimitive, kPrimitiveArray
    std::string_view className;  // kSystemClass, kClass
    int32_t library = 0;         // kClass
};

// Everything after a class record's id: name, members, their types, and the
// library id for a class of a library.
std::vector<uint8_t> ClassMetadata(std::string_view className, std::initializer_list<MemberDecl> members,
                                   int32_t library) {
    std::vector<uint8_t> out;
    PutString(out, className);
    PutI32(out, static_cast<int32_t>(members.size()));
    // Three passes, because the stream holds all names, then all kinds, then the further type
    // details, each in member order. One merged loop would mix them and give different bytes.
    for (const MemberDecl& m : members) PutString(out, m.name);
    for (const MemberDecl& m : members) out.push_back(m.kind);
    for (const MemberDecl& m : members) {
        if (m.kind == kPrimitive || m.kind == kPrimitiveArray) out.push_back(m.primitive);
        if (m.kind == kSystemClass || m.kind == kClass) PutString(out, m.className);
        if (m.kind == kClass) PutI32(out, m.library);
    }
    // Library 0 marks a system class, whose record ends without a library id. The three list
    // classes are laid out that way.
    if (library) PutI32(out, library);
    return out;
}

// A single-dimensional array of records of a game class, after its id and
// before its length: kind 0, rank 1; then, after the length, the item type.
std::vector<uint8_t> ArrayItemType(std::string_view className) {
    std::vector<uint8_t> out;
    out.push_back(kClass);
    PutString(out, className);
    PutI32(out, kGameLibraryId);
    return out;
}

// The metadata of every class for one library name, laid out once.
struct Layouts {
    // An own copy of the name: LayoutsFor compares later requests with it, when the view passed in
    // may be gone.
    std::string library;
    std::vector<uint8_t> prologue;  // header, both libraries, the root's record head and metadata
    std::vector<uint8_t> saved;     // the root's metadata alone (after its id)
    // Indexed by Layout. The object's id is not part of these bytes, so they serve whichever
    // object of the class comes first.
    std::array<std::vector<uint8_t>, kLayoutCount> meta;
    std::vector<uint8_t> missionItems, farmItems;

    explicit Layouts(std::string_view lib) : library(lib) {
        using nrbf::PrimitiveType;
        using nrbf::TypeRef;
        // The farm list and the two record arrays get their names from type references made with
        // the library name, which is why layouts belong to one library name.
        const std::string intList = nrbf::ListClassName(TypeRef::Of(PrimitiveType::Int32));
        const std::string floatList = nrbf::ListClassName(TypeRef::Of(PrimitiveType::Single));
        const TypeRef farm = TypeRef::Class(std::string(SaveSchemas::kFarm), library);
        const std::string farmList = nrbf::ListClassName(farm);
        const std::string farmArray = farm.ArrayMember().className;
        const std::string missionArray =
            TypeRef::Class(std::string(SaveSchemas::kMissionData), library).ArrayMember().className;
        const std::string_view money = nrbf::kBigIntegerClass;

        auto p = [](std::string_view name, uint8_t prim) { return MemberDecl{name, kPrimitive, prim, {}, 0}; };
        auto sys = [](std::string_view name, std::string_view cls) {
            return MemberDecl{name, kSystemClass, 0, cls, 0};
        };
        auto cls = [](std::string_view name, std::string_view c, int32_t libId) {
            return MemberDecl{name, kClass, 0, c, libId};
        };
        // Encoder::Root and Decoder::Root handle the values in exactly this order and with these
        // types, so the three must change together. The decoder compares the names byte for byte:
        // renaming, adding or moving a member makes files written before unreadable to it.
        meta[kSaved] = ClassMetadata(SaveSchemas::kSavedDatas,
                                     {
                                         p("lastApplicationLaunchTime", kUInt32),
                                         p("consecutiveDaysLaunches", kUInt32),
                                         p("lastApplicationQuitTime", kUInt32),
                                         p("firstApplicationLaunchTime", kUInt32),
                                         p("sessionCount", kUInt32),
                                         p("lifetimeCollect", kUInt32),
                                         p("lifetimeRewardedShown", kUInt32),
                                         p("GDPRConsent", kBoolean),
                                         p("rateboxShown", kInt32),
                                         cls("coins", money, kNumericsLibraryId),
                                         cls("pendingCoins", money, kNumericsLibraryId),
                                         cls("wool", money, kNumericsLibraryId),
                                         cls("xp", money, kNumericsLibraryId),
                                         cls("nextJacpot", money, kNumericsLibraryId),
                                         cls("currentMissionPack", SaveSchemas::kMissionPackData, kGameLibraryId),
                                         p("jackpotProgress", kSingle),
                                         p("level", kInt32),
                                         p("stage", kInt32),
                                         p("world", kInt32),
                                         p("upgradeNumberSinceRV", kInt32),
                                         p("distance", kSingle),
                                         p("moneyMultiplierExtended", kBoolean),
                                         p("isFirstJackpot", kBoolean),
                                         p("selectedFarm", kInt32),
                                         sys("unlockedFarms", intList),
                                         sys("unlockedLanes", intList),
                                         p("haveCompleteTutorial", kBoolean),
                                         p("haveCompleteMapScroll", kBoolean),
                                         sys("upgrades", intList),
                                         sys("bonusesTimers", floatList),
                                         p("moneyMultiplierRemainingTime", kSingle),
                                         sys("Farms", farmList),
                                         p("rvCount48sent", kBoolean),
                                         p("rvCount72sent", kBoolean),
                                     },
                                     kGameLibraryId);
        // A money value has two members: _sign, and _bits, which is either null or a reference to
        // an array of 32-bit words.
        meta[kMoney] =
            ClassMetadata(money, {p("_sign", kInt32), {"_bits", kPrimitiveArray, kUInt32, {}, 0}}, kNumericsLibraryId);
        meta[kPack] =
            ClassMetadata(SaveSchemas::kMissionPackData,
                          {p("index", kInt32), cls("missions", missionArray, kGameLibraryId)}, kGameLibraryId);
        meta[kMission] =
            ClassMetadata(SaveSchemas::kMissionData,
                          {p("value", kSingle), p("completed", kBoolean), p("claimed", kBoolean)}, kGameLibraryId);
        const MemberDecl size = p("_size", kInt32), version = p("_version", kInt32);
        meta[kIntList] = ClassMetadata(intList, {{"_items", kPrimitiveArray, kInt32, {}, 0}, size, version}, 0);
        meta[kFloatList] = ClassMetadata(floatList, {{"_items", kPrimitiveArray, kSingle, {}, 0}, size, version}, 0);
        meta[kFarmList] = ClassMetadata(farmList, {cls("_items", farmArray, kGameLibraryId), size, version}, 0);
        meta[kFarm] = ClassMetadata(
            SaveSchemas::kFarm, {sys("unlockedLanes", intList), sys("upgrades", intList), p("nextFarmShown", kBoolean)},
            kGameLibraryId);
        missionItems = ArrayItemType(SaveSchemas::kMissionData);
        farmItems = ArrayItemType(SaveSchemas::kFarm);

        // The header is code 0, the root's id, the header id -1 and the numbers 1 and 0. The
        // prologue stops right after the root's metadata, so the encoder goes on directly with the
        // root's first value.
        prologue = {0};
        PutI32(prologue, kRootId);
        PutI32(prologue, -1);
        PutI32(prologue, 1);
        PutI32(prologue, 0);
        prologue.push_back(kBinaryLibrary);
        PutI32(prologue, kGameLibraryId);
        PutString(prologue, library);
        prologue.push_back(kBinaryLibrary);
        PutI32(prologue, kNumericsLibraryId);
        PutString(prologue, nrbf::kNumericsLibrary);
        prologue.push_back(kClassWithMembersAndTypes);
        PutI32(prologue, kRootId);
        prologue.insert(prologue.end(), meta[kSaved].begin(), meta[kSaved].end());
    }
};

// The layouts of the library name last used; saves almost always use one.
std::shared_ptr<const Layouts> LayoutsFor(std::string_view library) {
    // Only one entry is kept. The lock is held while a new one is built, so threads asking for the
    // same new name build it once. Callers share ownership, and their layouts stay alive when
    // another name replaces the entry.
    static std::mutex mutex;
    static std::shared_ptr<const Layouts> last;
    std::lock_guard lock(mutex);
    if (!last || last->library != library) last = std::make_shared<const Layouts>(library);
    return last;
}

// ---- Writing ----

// Money as the platform's integer: the value itself in _sign when it fits
// an int32 (other than its minimum), else ±1 and the magnitude's words.
struct MoneyWords {
    bool small = true;
    int32_t sign = 0;
};

MoneyWords Classify(const core::BigInteger& money) {
    const mpz_srcptr z = money.mpz().get_mpz_t();
    MoneyWords w;
    // The range is tested first because mpz_get_si keeps only the low part of a number too large
    // for it. Zero passes here too and gives sign 0. 1500 gives sign 1500 and no words, while
    // 3000000000 falls through to sign 1 and one word.
    if (mpz_fits_sint_p(z)) {
        const long v = mpz_get_si(z);
        if (v != std::numeric_limits<int32_t>::min()) {
            w.sign = static_cast<int32_t>(v);
            return w;
        }
    }
    w.small = false;
    w.sign = mpz_sgn(z) < 0 ? -1 : 1;
    return w;
}

// What an object still to be written or read is: the encoder's queue and the
// decoder's forward references name the same kinds.
enum class Kind : uint8_t {
    // The kind tells what the untyped pointer stored beside it points to, and both TopLevel
    // switches cast by it. A list and its items point at the same vector, a pack and its missions
    // at the same pack.
    Bits,
    Pack,
    Missions,
    Mission,
    IntList,
    FloatList,
    FarmList,
    IntItems,
    FloatItems,
    FarmItems,
    Farm
};

// An encoder serves for one Run, which moves the buffer out and leaves queue and counters used.
// The layouts and the data being saved must outlive that call, as only references and pointers to
// them are kept.
class Encoder {
public:
    Encoder(const Layouts& layouts) : m_layouts(layouts) { m_out.reserve(4096); }

    std::vector<uint8_t> Run(const SavedDatas& d) {
        const auto& pro = m_layouts.prologue;
        // The prologue already holds the root's head and metadata, so Root has only values to add.
        m_out.assign(pro.begin(), pro.end());
        m_layoutIds[kSaved] = kRootId;
        m_next = kFirstFreeId;
        Root(d);
        // TopLevel adds to the queue during this loop, so the size is read again each round. New
        // entries land behind the waiting ones, which writes the root's children first, then
        // theirs.
        for (size_t i = 0; i < m_queue.size(); ++i) TopLevel(m_queue[i]);
        m_out.push_back(kMessageEnd);
        return std::move(m_out);
    }

private:
    struct Pending {
        Kind kind;
        int32_t id;
        const void* data;
    };
    // Objects looked up more than once: the empty items array each element
    // type's lists share, as the platform gives every list created empty.
    enum Shared : uint8_t { kNone, kUnique, kEmptyInts, kEmptyFloats, kEmptyFarms };

    void U8(uint8_t v) { m_out.push_back(v); }
    void I32(int32_t v) { PutI32(m_out, v); }
    // The count is in four-byte values, not bytes. A count of 0 adds nothing.
    void Raw32(const void* p, size_t count) {
        const auto* b = static_cast<const uint8_t*>(p);
        m_out.insert(m_out.end(), b, b + 4 * count);
    }
    template <class T>
    void Put(T v) {
        // A field later given a wider or narrower type stops the build here, instead of silently
        // shifting everything after it in the stream. Bools go through Bool and take one byte.
        static_assert(sizeof(T) == 4);
        Raw32(&v, 1);
    }
    void Bool(bool v) { U8(v ? 1 : 0); }

    int32_t NewObject() {
        // Marks the last lookup as some other object, so that a shared array asked for next is not
        // taken for an immediate repeat.
        m_previous = kUnique;
        return m_next++;
    }
    // Returns the id and whether the object is written now.
    std::pair<int32_t, bool> SharedObject(Shared which) {
        if (m_previous == which) return {m_sharedIds[which], false};
        // With the counter at 20, a first empty int list gets array 20 and queues it. A second one
        // straight after returns 20 above and uses no id. If an empty float list then takes 21,
        // the next empty int list uses up 22 but still returns 20, and the next new object is 23.
        // Dropping the wasted id would shift all ids after it.
        const int32_t counter = m_next++;
        const bool isNew = m_sharedIds[which] == 0;
        if (isNew) m_sharedIds[which] = counter;
        m_previous = which;
        return {m_sharedIds[which], isNew};
    }

    void Reference(Kind kind, const void* data) {
        // The id is taken now and the object written later. Ids only grow, so the queue is in id
        // order, the order in which the decoder expects the records.
        const int32_t id = NewObject();
        m_queue.push_back({kind, id, data});
        U8(kMemberReference);
        I32(id);
    }

    // A class record: full metadata the first time, the first one's id after.
    void ClassHead(Layout layout, int32_t id, bool system) {
        // No object has id 0, so 0 means that no record of this class has been written yet. The
        // stored id may be negative, as it is for money, and still counts as set.
        if (m_layoutIds[layout]) {
            U8(kClassWithId);
            I32(id);
            I32(m_layoutIds[layout]);
            return;
        }
        m_layoutIds[layout] = id;
        U8(system ? kSystemClassWithMembersAndTypes : kClassWithMembersAndTypes);
        I32(id);
        const auto& meta = m_layouts.meta[layout];
        m_out.insert(m_out.end(), meta.begin(), meta.end());
    }

    void Money(const core::BigInteger& money) {
        // Money sits inside the root record and gets a negated id from the common counter. coins
        // is -4; if its magnitude needs an array, that is 5 and pendingCoins becomes -6, otherwise
        // pendingCoins is -5.
        ClassHead(kMoney, -(m_next++), false);
        const MoneyWords w = Classify(money);
        I32(w.sign);
        // The null in place of the words tells the reader that _sign is the whole value.
        if (w.small) return U8(kObjectNull);
        Reference(Kind::Bits, &money);
    }

    // The values carry no names or marks of their own. Two neighbours of the same type swapped
    // here would still decode, each into the other's field, so the order must stay that of
    // meta[kSaved].
    void Root(const SavedDatas& d) {
        Put(d.lastApplicationLaunchTime);
        Put(d.consecutiveDaysLaunches);
        Put(d.lastApplicationQuitTime);
        Put(d.firstApplicationLaunchTime);
        Put(d.sessionCount);
        Put(d.lifetimeCollect);
        Put(d.lifetimeRewardedShown);
        Bool(d.GDPRConsent);
        Put(d.rateboxShown);
        Money(d.coins);
        Money(d.pendingCoins);
        Money(d.wool);
        Money(d.xp);
        Money(d.nextJacpot);
        if (d.currentMissionPack)
            Reference(Kind::Pack, &*d.currentMissionPack);
        else
            U8(kObjectNull);
        Put(d.jackpotProgress);
        Put(d.level);
        Put(d.stage);
        Put(d.world);
        Put(d.upgradeNumberSinceRV);
        Put(d.distance);
        Bool(d.moneyMultiplierExtended);
        Bool(d.isFirstJackpot);
        Put(d.selectedFarm);
        // An absent optional is written as null and comes back absent, whereas an empty one gets a
        // list record. The plain vectors below have no absent state and get a record even when
        // empty.
        if (d.unlockedFarms)
            Reference(Kind::IntList, &*d.unlockedFarms);
        else
            U8(kObjectNull);
        Reference(Kind::IntList, &d.unlockedLanes);
        Bool(d.haveCompleteTutorial);
        Bool(d.haveCompleteMapScroll);
        Reference(Kind::IntList, &d.upgrades);
        Reference(Kind::FloatList, &d.bonusesTimers);
        Put(d.moneyMultiplierRemainingTime);
        if (d.Farms)
            Reference(Kind::FarmList, &*d.Farms);
        else
            U8(kObjectNull);
        Bool(d.rvCount48sent);
        Bool(d.rvCount72sent);
    }

    template <class T>
    void List(Layout layout, Kind items, Shared empty, int32_t id, const std::vector<T>& v) {
        ClassHead(layout, id, true);
        // Empty lists of one element type refer to a single array. The first of them queues it,
        // the later ones only repeat its id, so it is written once.
        if (v.empty()) {
            const auto [itemsId, isNew] = SharedObject(empty);
            if (isNew) m_queue.push_back({items, itemsId, &v});
            U8(kMemberReference);
            I32(itemsId);
        } else {
            Reference(items, &v);
        }
        const auto size = static_cast<int32_t>(v.size());
        I32(size);
        I32(size);  // the change counter of a list filled one entry at a time
    }

    template <class T>
    void PrimitiveItems(uint8_t primitive, int32_t id, const std::vector<T>& v) {
        // The array is as long as the list's capacity, and the slots after the last value are
        // zero; the size in the list record says how many count. Five values in a capacity of 8
        // give 20 bytes of data and 12 of zeros. The capacity must not be below the size, or the
        // subtraction further down wraps.
        const int32_t capacity = SaveGraph::ListCapacity(v.size());
        U8(kArraySinglePrimitive);
        I32(id);
        I32(capacity);
        U8(primitive);
        Raw32(v.data(), v.size());
        m_out.resize(m_out.size() + 4 * (static_cast<size_t>(capacity) - v.size()), 0);
    }

    void Bits(int32_t id, const core::BigInteger& money) {
        // Only the magnitude is written here; the sign already went out with the money record.
        const mpz_srcptr z = money.mpz().get_mpz_t();
        const size_t limbs = mpz_size(z);
        size_t words = limbs * (sizeof(mp_limb_t) / 4);
        if constexpr (sizeof(mp_limb_t) == 8) {
            // The stream counts 32-bit words, but a limb may hold two. 3000000000 fills one 64-bit
            // limb whose upper half is zero, so words drops from 2 to 1; 4294967296 needs both
            // halves and keeps 2.
            if (limbs && (mpz_getlimbn(z, static_cast<mp_size_t>(limbs - 1)) >> 32) == 0) --words;
        }
        U8(kArraySinglePrimitive);
        I32(id);
        I32(static_cast<int32_t>(words));
        U8(kUInt32);
        const size_t at = m_out.size();
        // The low word of a limb lies first in memory, so a dropped top word is simply the last
        // four bytes left uncopied.
        m_out.resize(at + 4 * words);
        // Limbs are little-endian words already on this host.
        std::memcpy(m_out.data() + at, mpz_limbs_read(z), 4 * words);
    }

    // Writes only the head of the array. The caller must follow it with entries for exactly length
    // slots, where a run of nulls counts for as many slots as it covers.
    void RecordItems(int32_t id, const std::vector<uint8_t>& itemType, int32_t length) {
        U8(kBinaryArray);
        I32(id);
        U8(0);
        I32(1);
        I32(length);
        m_out.insert(m_out.end(), itemType.begin(), itemType.end());
    }

    void Nulls(size_t run) {
        if (run == 0) return;
        if (run == 1) return U8(kObjectNull);
        // A run up to 255 fits the form with a one-byte count: three free slots become the code
        // and a 3. Longer runs take a four-byte count.
        if (run < 256) {
            U8(kObjectNullMultiple256);
            return U8(static_cast<uint8_t>(run));
        }
        U8(kObjectNullMultiple);
        I32(static_cast<int32_t>(run));
    }

    // p lies inside m_queue, which may move as soon as Reference or List adds an entry. Each case
    // takes the id and the pointer out of p before that happens, and a new case must do the same.
    void TopLevel(const Pending& p) {
        switch (p.kind) {
            case Kind::Bits: return Bits(p.id, *static_cast<const core::BigInteger*>(p.data));
            case Kind::Pack: {
                const auto& pack = *static_cast<const MissionPackData*>(p.data);
                ClassHead(kPack, p.id, false);
                Put(pack.index);
                return Reference(Kind::Missions, &pack);
            }
            case Kind::Missions: {
                const auto& pack = *static_cast<const MissionPackData*>(p.data);
                // This array belongs to the pack directly and not to a list, so it has no spare
                // slots and its length is the number of missions.
                RecordItems(p.id, m_layouts.missionItems, static_cast<int32_t>(pack.missions.size()));
                for (const MissionData& m : pack.missions) Reference(Kind::Mission, &m);
                return;
            }
            case Kind::Mission: {
                const auto& m = *static_cast<const MissionData*>(p.data);
                ClassHead(kMission, p.id, false);
                Put(m.value);
                Bool(m.completed);
                return Bool(m.claimed);
            }
            case Kind::IntList:
                return List(kIntList, Kind::IntItems, kEmptyInts, p.id,
                            *static_cast<const std::vector<int32_t>*>(p.data));
            case Kind::FloatList:
                return List(kFloatList, Kind::FloatItems, kEmptyFloats, p.id,
                            *static_cast<const std::vector<float>*>(p.data));
            case Kind::FarmList:
                return List(kFarmList, Kind::FarmItems, kEmptyFarms, p.id,
                            *static_cast<const std::vector<Game::Farm>*>(p.data));
            case Kind::IntItems: return PrimitiveItems(kInt32, p.id, *static_cast<const std::vector<int32_t>*>(p.data));
            case Kind::FloatItems:
                return PrimitiveItems(kSingle, p.id, *static_cast<const std::vector<float>*>(p.data));
            case Kind::FarmItems: {
                const auto& farms = *static_cast<const std::vector<Game::Farm>*>(p.data);
                const int32_t capacity = SaveGraph::ListCapacity(farms.size());
                RecordItems(p.id, m_layouts.farmItems, capacity);
                for (const Game::Farm& f : farms) Reference(Kind::Farm, &f);
                // The spare slots must be filled, since the head above announced capacity entries
                // and not farms.size().
                return Nulls(static_cast<size_t>(capacity) - farms.size());
            }
            case Kind::Farm: {
                const auto& f = *static_cast<const Game::Farm*>(p.data);
                ClassHead(kFarm, p.id, false);
                // The two lists join the end of the queue. With two farms, both farm records are
                // written before the lists of either.
                Reference(Kind::IntList, &f.unlockedLanes);
                Reference(Kind::IntList, &f.upgrades);
                return Bool(f.nextFarmShown);
            }
        }
    }

    const Layouts& m_layouts;
    std::vector<uint8_t> m_out;
    std::vector<Pending> m_queue;
    std::array<int32_t, kLayoutCount> m_layoutIds{};
    // Indexed by Shared; 0 until the array is first asked for.
    std::array<int32_t, 5> m_sharedIds{};
    // What the last id lookup was for. SharedObject skips using up an id only when this equals the
    // array it is asked for.
    Shared m_previous = kNone;
    int32_t m_next = kFirstFreeId;
};

// ---- Reading ----

struct Unexpected {};

// Reads one stream into a SavedDatas. Pending entries point straight at the fields and elements to
// fill, so a container gets its final size before pointers to its elements are handed out. Each
// failed check throws Unexpected, which ends the whole read.
class Decoder {
public:
    Decoder(std::span<const uint8_t> bytes, const nrbf::ReadLimits& limits) : m_bytes(bytes), m_limits(limits) {}

    SavedDatas Run() {
        // The header and both libraries, then the root record.
        Expect(0);
        Expect32(kRootId);
        I32();  // header id: no meaning for a reader
        Expect32(1);
        Expect32(0);
        Expect(kBinaryLibrary);
        Expect32(kGameLibraryId);
        const std::string_view library = String();
        // The input chooses this name and its length, and the layouts repeat it, so its cost is
        // charged before they are built.
        Charge(8 * library.size());  // the layouts named after it
        Expect(kBinaryLibrary);
        Expect32(kNumericsLibraryId);
        if (String() != nrbf::kNumericsLibrary) throw Unexpected{};
        // Another thread may replace the entry LayoutsFor keeps. This shared pointer holds the
        // layouts that m_layouts points to until the decoder is gone.
        m_layoutsHold = LayoutsFor(library);
        m_layouts = m_layoutsHold.get();
        Expect(kClassWithMembersAndTypes);
        Expect32(kRootId);
        Bytes(m_layouts->meta[kSaved]);
        m_layoutIds[kSaved] = kRootId;
        Define(kRootId);

        // Must stay in place until the queue is empty, because pending entries hold addresses of
        // its fields.
        SavedDatas d;
        Root(d);
        while (m_head < m_pending.size()) TopLevel();
        Expect(kMessageEnd);
        // Bytes left after the end mark also make the read fail.
        if (m_pos != m_bytes.size()) throw Unexpected{};
        // Ids are unique in a stream; a repeat is a malformed file.
        std::sort(m_defined.begin(), m_defined.end());
        if (std::adjacent_find(m_defined.begin(), m_defined.end()) != m_defined.end()) throw Unexpected{};
        return d;
    }

private:
    struct Pending {
        Kind kind;
        int32_t id;
        void* dest;
        int32_t size = 0;       // items arrays: the owning list's size
        bool negative = false;  // Bits
        size_t data = 0;        // primitive items once read: where their values start
        int32_t length = -1;    // ... and how many there are
    };
    // A list that refers to an items array already announced by an earlier list but not read yet;
    // PrimitiveItems fills it when the array arrives. The entry is named by index, since m_pending
    // may move its elements.
    struct Alias {
        size_t pending;
        void* dest;
        int32_t size;
    };

    // ---- bytes ----
    void Need(size_t n) const {
        // m_pos never passes the end, so the subtraction cannot wrap, whereas m_pos + n could for
        // a huge n.
        if (n > m_bytes.size() - m_pos) throw Unexpected{};
    }
    uint8_t U8() {
        Need(1);
        return m_bytes[m_pos++];
    }
    void Expect(uint8_t v) {
        if (U8() != v) throw Unexpected{};
    }
    template <class T>
    T Get() {
        Need(sizeof(T));
        T v;
        std::memcpy(&v, m_bytes.data() + m_pos, sizeof(T));
        m_pos += sizeof(T);
        return v;
    }
    int32_t I32() { return Get<int32_t>(); }
    void Expect32(int32_t v) {
        if (I32() != v) throw Unexpected{};
    }
    bool Bool() {
        const uint8_t b = U8();
        // The encoder writes only 0 and 1; another byte would be lost if it were read as true.
        if (b > 1) throw Unexpected{};
        return b != 0;
    }
    std::string_view String() {
        uint32_t len = 0;
        for (int i = 0;; ++i) {
            // Five groups of seven bits cover a 32-bit length, so a sixth byte is refused. The
            // returned view points into the input and is not a copy.
            if (i == 5) throw Unexpected{};
            const uint8_t b = U8();
            len |= static_cast<uint32_t>(b & 0x7f) << (7 * i);
            if (!(b & 0x80)) break;
        }
        Need(len);
        const std::string_view s(reinterpret_cast<const char*>(m_bytes.data() + m_pos), len);
        m_pos += len;
        return s;
    }
    void Bytes(const std::vector<uint8_t>& expected) {
        Need(expected.size());
        if (std::memcmp(m_bytes.data() + m_pos, expected.data(), expected.size()) != 0) throw Unexpected{};
        m_pos += expected.size();
    }

    // ---- limits ----
    void Charge(size_t bytes) {
        // The sum never exceeds the limit, so the subtraction cannot wrap. Fill, Bits and
        // FarmItems charge before they allocate, which refuses an oversized claim while it is
        // still only a number.
        if (bytes > m_limits.maxMemoryBytes - m_charged) throw Unexpected{};
        m_charged += bytes;
    }
    // Notes the id of every object read, inline money included, and holds their number to
    // maxObjects. Repeats are not noticed here but after the last record, when Run sorts the list.
    void Define(int32_t id) {
        if (id == 0 || m_defined.size() >= m_limits.maxObjects) throw Unexpected{};
        m_defined.push_back(id);
    }
    // One total over all arrays of the stream, not a limit for each.
    void CountItems(size_t n) {
        if (n > m_limits.maxArrayItems - m_items) throw Unexpected{};
        m_items += n;
    }

    // ---- records ----
    void ClassHead(Layout layout, int32_t id, uint8_t code, bool system) {
        // The caller has already read the code and the id. The short form must name the first
        // record of the class. Full metadata may appear again in a later record if it matches, but
        // the first record's id stays the one to refer to.
        if (code == kClassWithId) {
            if (!m_layoutIds[layout] || I32() != m_layoutIds[layout]) throw Unexpected{};
        } else {
            if (code != (system ? kSystemClassWithMembersAndTypes : kClassWithMembersAndTypes)) throw Unexpected{};
            Bytes(m_layouts->meta[layout]);
            if (!m_layoutIds[layout]) m_layoutIds[layout] = id;
        }
        Define(id);
    }

    // A member holding a record: null, or a reference to a record still to
    // come. Only an items array may be referred to again (lists created
    // empty share one); that returns the earlier entry's index.
    enum class Ref { Null, New, Again };
    Ref Reference(Kind kind, void* dest, size_t* again = nullptr) {
        const uint8_t code = U8();
        if (code == kObjectNull) return Ref::Null;
        if (code != kMemberReference) throw Unexpected{};
        const int32_t id = I32();
        // First references must come with rising ids. After 20, an id of 21 announces a new
        // record, while 20 or less can only be a repeat. This also keeps m_pending sorted, which
        // the binary search below depends on.
        if (id > m_lastReferenced) {
            m_lastReferenced = id;
            // Callers complete this entry through m_pending.back() with a size or a sign, so
            // nothing else may be added before they do.
            m_pending.push_back({kind, id, dest});
            Charge(sizeof(Pending));
            return Ref::New;
        }
        // Only List passes again, so a repeated reference to a pack, a mission, a farm or a list
        // ends the read. The kind is compared below as well, which stops a float list from taking
        // over an int array.
        if (!again || (kind != Kind::IntItems && kind != Kind::FloatItems)) throw Unexpected{};
        const auto it = std::lower_bound(m_pending.begin(), m_pending.end(), id,
                                         [](const Pending& p, int32_t v) { return p.id < v; });
        if (it == m_pending.end() || it->id != id || it->kind != kind) throw Unexpected{};
        *again = static_cast<size_t>(it - m_pending.begin());
        return Ref::Again;
    }

    void Money(core::BigInteger& dest) {
        // Money lies inside the root record, so its code and id are read here and not by TopLevel.
        const uint8_t code = U8();
        const int32_t id = I32();
        ClassHead(kMoney, id, code, false);
        const int32_t sign = I32();
        switch (Reference(Kind::Bits, &dest)) {
            case Ref::Null: dest = core::BigInteger(sign); return;
            case Ref::New:
                // With an array to follow, _sign is only a direction. It waits in the pending
                // entry until the words are read: -1 and the word 3000000000 give -3000000000.
                if (sign != 1 && sign != -1) throw Unexpected{};
                m_pending.back().negative = sign < 0;
                return;
            case Ref::Again: throw Unexpected{};
        }
    }

    template <class T>
    void IntoList(Kind kind, std::optional<std::vector<T>>& dest) {
        // The vector has to exist before the reference is read, because the pending entry stores
        // its address. A null then empties the optional again.
        dest.emplace();
        if (Reference(kind, &*dest) == Ref::Null) dest.reset();
    }
    template <class T>
    void IntoList(Kind kind, std::vector<T>& dest) {
        // A missing list reads as an empty one.
        dest.clear();
        // The result can be ignored: on null nothing is queued and the cleared vector stays empty.
        Reference(kind, &dest);
    }

    void Root(SavedDatas& d) {
        // The stream is not checked value by value, so the widths and the order here must be those
        // of Encoder::Root.
        d.lastApplicationLaunchTime = Get<uint32_t>();
        d.consecutiveDaysLaunches = Get<uint32_t>();
        d.lastApplicationQuitTime = Get<uint32_t>();
        d.firstApplicationLaunchTime = Get<uint32_t>();
        d.sessionCount = Get<uint32_t>();
        d.lifetimeCollect = Get<uint32_t>();
        d.lifetimeRewardedShown = Get<uint32_t>();
        d.GDPRConsent = Bool();
        d.rateboxShown = I32();
        Money(d.coins);
        Money(d.pendingCoins);
        Money(d.wool);
        Money(d.xp);
        Money(d.nextJacpot);
        d.currentMissionPack.emplace();
        if (Reference(Kind::Pack, &*d.currentMissionPack) == Ref::Null) d.currentMissionPack.reset();
        d.jackpotProgress = Get<float>();
        d.level = I32();
        d.stage = I32();
        d.world = I32();
        d.upgradeNumberSinceRV = I32();
        d.distance = Get<float>();
        d.moneyMultiplierExtended = Bool();
        d.isFirstJackpot = Bool();
        d.selectedFarm = I32();
        IntoList(Kind::IntList, d.unlockedFarms);
        IntoList(Kind::IntList, d.unlockedLanes);
        d.haveCompleteTutorial = Bool();
        d.haveCompleteMapScroll = Bool();
        IntoList(Kind::IntList, d.upgrades);
        IntoList(Kind::FloatList, d.bonusesTimers);
        d.moneyMultiplierRemainingTime = Get<float>();
        IntoList(Kind::FarmList, d.Farms);
        d.rvCount48sent = Bool();
        d.rvCount72sent = Bool();
    }

    template <class T>
    void List(Layout layout, Kind items, uint8_t code, int32_t id, std::vector<T>& dest) {
        ClassHead(layout, id, code, true);
        size_t again = 0;
        // The size comes after this reference in the record, so the outcome is kept and acted on
        // once the size is known.
        const Ref ref = Reference(items, &dest, &again);
        const int32_t size = I32();
        I32();  // change counter: any value
        if (size < 0) throw Unexpected{};
        switch (ref) {
            case Ref::Null:
                if (size != 0) throw Unexpected{};
                return;
            // The values come later; PrimitiveItems will take this many of them into dest.
            case Ref::New: m_pending.back().size = size; return;
            case Ref::Again: {
                const Pending& shared = m_pending[again];
                // The length stays -1 until the array is read. If it has been, its bytes can be
                // copied at once; if not, the list has to wait as an alias.
                if (shared.length >= 0) return Fill(dest, size, shared.data, shared.length);
                m_aliases.push_back({again, &dest, size});
                Charge(sizeof(Alias));
                return;
            }
        }
    }

    template <class T>
    void Fill(std::vector<T>& dest, int32_t size, size_t data, int32_t length) {
        // The array may be longer than the list, as it holds the whole capacity. A list of size 5
        // over an array of 8 takes the first 20 bytes and ignores the rest; a size above the
        // length is refused.
        if (size > length) throw Unexpected{};
        Charge(static_cast<size_t>(size) * sizeof(T));
        dest.resize(static_cast<size_t>(size));
        if (size) std::memcpy(dest.data(), m_bytes.data() + data, static_cast<size_t>(size) * sizeof(T));
    }

    template <class T>
    void PrimitiveItems(uint8_t primitive, size_t index) {
        const int32_t length = I32();
        if (length < 0) throw Unexpected{};
        Expect(primitive);
        Need(static_cast<size_t>(length) * 4);
        CountItems(static_cast<size_t>(length));
        // The entry itself and not a copy, so that a list read later finds the position and
        // length. Nothing below adds to m_pending, so the reference stays good.
        Pending& p = m_pending[index];
        p.data = m_pos;
        p.length = length;
        m_pos += static_cast<size_t>(length) * 4;
        Fill(*static_cast<std::vector<T>*>(p.dest), p.size, p.data, length);
        // Lists that met this array before it was read get their values now, each cut to its own
        // size.
        for (const Alias& a : m_aliases)
            if (a.pending == index) Fill(*static_cast<std::vector<T>*>(a.dest), a.size, p.data, length);
    }

    // A single-dimensional array of records; each item a reference, null or
    // a run of nulls. Calls item(i) for every reference.
    template <class F>
    int32_t RecordItems(const std::vector<uint8_t>& itemType, F&& item) {
        Expect(0);
        Expect32(1);
        const int32_t length = I32();
        if (length < 0) throw Unexpected{};
        Bytes(itemType);
        // The full length is counted before the items, because a few bytes of null run can stand
        // for a very large number of them.
        CountItems(static_cast<size_t>(length));
        for (int64_t i = 0; i < length;) {
            const size_t at = m_pos;
            const uint8_t code = U8();
            if (code == kObjectNull) {
                ++i;
            } else if (code == kObjectNullMultiple256 || code == kObjectNullMultiple) {
                const int64_t run = code == kObjectNullMultiple256 ? U8() : I32();
                // A run below 1 would stop the loop from advancing, and one past the end would
                // claim more slots than the array has. With length 8 and i at 5, at most 3 is
                // accepted.
                if (run < 1 || run > length - i) throw Unexpected{};
                i += run;
            } else {
                // Not a null, so the position goes back to let item read the code again through
                // Reference.
                m_pos = at;
                item(static_cast<size_t>(i));
                ++i;
            }
        }
        return length;
    }

    void TopLevel() {
        uint8_t code = U8();
        const int32_t id = I32();
        if (id != m_pending[m_head].id) throw Unexpected{};
        // Advanced before the record is read; index still names this entry for the cases that need
        // it.
        const size_t index = m_head++;
        // A copy: reading the record may add entries and move the others.
        const Pending p = m_pending[index];
        switch (p.kind) {
            case Kind::Bits: {
                if (code != kArraySinglePrimitive) throw Unexpected{};
                Define(id);
                const int32_t length = I32();
                if (length < 0) throw Unexpected{};
                Expect(kUInt32);
                Need(static_cast<size_t>(length) * 4);
                CountItems(static_cast<size_t>(length));
                Charge(static_cast<size_t>(length) * 4);
                mpz_class v;
                // The words come lowest first, four bytes each in the host's byte order. A length
                // of 0 leaves v at zero.
                if (length) mpz_import(v.get_mpz_t(), static_cast<size_t>(length), -1, 4, 0, 0, m_bytes.data() + m_pos);
                m_pos += static_cast<size_t>(length) * 4;
                if (p.negative) v = -v;
                *static_cast<core::BigInteger*>(p.dest) = core::BigInteger(v);
                return;
            }
            case Kind::Pack: {
                auto& pack = *static_cast<MissionPackData*>(p.dest);
                ClassHead(kPack, id, code, false);
                pack.index = I32();
                // With a null here the pack keeps the missions it was constructed with.
                Reference(Kind::Missions, &pack);
                return;
            }
            case Kind::Missions: {
                if (code != kBinaryArray) throw Unexpected{};
                Define(id);
                auto& pack = *static_cast<MissionPackData*>(p.dest);
                RecordItems(m_layouts->missionItems, [&](size_t i) {
                    // The pack's missions are never resized: a reference past their number is
                    // refused, and slots that are null or absent keep their initial values.
                    if (i >= pack.missions.size()) throw Unexpected{};
                    if (Reference(Kind::Mission, &pack.missions[i]) != Ref::New) throw Unexpected{};
                });
                return;
            }
            case Kind::Mission: {
                auto& m = *static_cast<MissionData*>(p.dest);
                ClassHead(kMission, id, code, false);
                m.value = Get<float>();
                m.completed = Bool();
                m.claimed = Bool();
                return;
            }
            case Kind::IntList:
                return List(kIntList, Kind::IntItems, code, id, *static_cast<std::vector<int32_t>*>(p.dest));
            case Kind::FloatList:
                return List(kFloatList, Kind::FloatItems, code, id, *static_cast<std::vector<float>*>(p.dest));
            case Kind::FarmList: {
                auto& farms = *static_cast<std::vector<Game::Farm>*>(p.dest);
                // Handled apart from List, since farms are records of their own and cannot be
                // filled by copying bytes as Fill does.
                ClassHead(kFarmList, id, code, true);
                const Ref ref = Reference(Kind::FarmItems, &farms);
                const int32_t size = I32();
                I32();
                if (size < 0 || (ref == Ref::Null && size != 0)) throw Unexpected{};
                if (ref == Ref::New) m_pending.back().size = size;
                return;
            }
            case Kind::IntItems:
                if (code != kArraySinglePrimitive) throw Unexpected{};
                Define(id);
                // Passes the index, not p: p is a copy, and the position and length must be stored
                // in the real entry.
                return PrimitiveItems<int32_t>(kInt32, index);
            case Kind::FloatItems:
                if (code != kArraySinglePrimitive) throw Unexpected{};
                Define(id);
                return PrimitiveItems<float>(kSingle, index);
            case Kind::FarmItems: {
                if (code != kBinaryArray) throw Unexpected{};
                Define(id);
                auto& farms = *static_cast<std::vector<Game::Farm>*>(p.dest);
                // Holes in the station list read as fresh stations.
                Charge(static_cast<size_t>(p.size) * (sizeof(Game::Farm) + 64));
                // Sized once, before any element's address goes into m_pending. Resizing it later
                // would leave those pointers dangling. The size comes from the input, so its cost
                // is charged first.
                farms.resize(static_cast<size_t>(p.size));
                const int32_t length = RecordItems(m_layouts->farmItems, [&](size_t i) {
                    // Nulls beyond the list's size are the spare slots and pass; a real farm there
                    // is refused.
                    if (i >= farms.size()) throw Unexpected{};
                    if (Reference(Kind::Farm, &farms[i]) != Ref::New) throw Unexpected{};
                });
                // The array must have a slot for each station the list claims, even if the slot is
                // null.
                if (p.size > length) throw Unexpected{};
                return;
            }
            case Kind::Farm: {
                auto& f = *static_cast<Game::Farm*>(p.dest);
                ClassHead(kFarm, id, code, false);
                IntoList(Kind::IntList, f.unlockedLanes);
                IntoList(Kind::IntList, f.upgrades);
                f.nextFarmShown = Bool();
                return;
            }
        }
        (void)code;
    }

    std::span<const uint8_t> m_bytes;
    // Held by reference, so the limits must outlive the decoder.
    const nrbf::ReadLimits& m_limits;
    size_t m_pos = 0;
    std::shared_ptr<const Layouts> m_layoutsHold;
    const Layouts* m_layouts = nullptr;
    std::array<int32_t, kLayoutCount> m_layoutIds{};
    // In id order. Entries already read are kept, because a later list may still refer to their
    // items array.
    std::vector<Pending> m_pending;
    std::vector<Alias> m_aliases;
    std::vector<int32_t> m_defined;
    // The next entry whose record is due. Those before it have been read or are being read.
    size_t m_head = 0;
    // The highest id announced so far. It starts at the root's, so no reference can announce the
    // root again.
    int32_t m_lastReferenced = kRootId;
    size_t m_charged = 0;
    size_t m_items = 0;
};

}  // namespace

std::optional<std::vector<uint8_t>> SaveCodec::Encode(const SavedDatas& data, std::string_view library) {
    // The prologue names the game library and the numerics library as two records with ids 2 and
    // 3, so the library needs a name, and one that differs from the other.
    if (library.empty() || library == nrbf::kNumericsLibrary) return std::nullopt;
    const auto layouts = LayoutsFor(library);
    // The local shared pointer keeps the layouts alive for the whole run, as the encoder only
    // refers to them.
    return Encoder(*layouts).Run(data);
}

std::optional<SavedDatas> SaveCodec::TryDecode(std::span<const uint8_t> bytes, const nrbf::ReadLimits& limits) {
    // Checked before any byte is read.
    if (bytes.size() > limits.maxInputBytes) return std::nullopt;
    try {
        // The result leaves the decoder only when the whole stream was accepted, so a caller never
        // gets a half-filled save. Only Unexpected becomes nullopt; other exceptions, such as a
        // failed allocation, pass on to the caller.
        return Decoder(bytes, limits).Run();
    } catch (const Unexpected&) {
        return std::nullopt;
    }
}

}  // namespace Game
