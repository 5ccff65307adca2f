// The stream reader. Records are decoded in one pass; member references are
// collected and resolved once every object is known (forward references are
// the normal case), then the graph reachable from the root is checked for
// cycles and depth. Nothing is allocated that the remaining bytes or the
// limits do not allow.
#include "nrbf/Reader.h"

#include <bit>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "nrbf/RecordType.h"

namespace nrbf {

// Raw values are copied as they lie in memory; the format is little-endian.
static_assert(std::endian::native == std::endian::little, "little-endian host required");

namespace {

// Layout shared by a class record and the ClassWithId records that reuse it.
// Its names are shared with every object of the class, never copied.
struct ClassLayout {
    Name className;
    Name library;       // empty for system classes
    bool typed = true;  // false for the records without member types
    // names and types run in parallel: ReadClass indexes both by the member's position, so they
    // must hold the same number of entries. A record without member types gets Object entries to
    // keep this true.
    std::vector<Name> names;
    std::vector<MemberType> types;
};

// What the reader's bookkeeping costs per object beyond the object itself:
// the id map, the list of all objects and the graph check's marks.
constexpr size_t kObjectOverhead = 192;
// Allowance for the control block that std::make_shared places beside an object. Like
// kObjectOverhead it feeds only the memory budget, so changing it moves the point where a stream
// is refused, not what is decoded.
constexpr size_t kSharedPtrBlock = 16;

// The fewest bytes one raw value of the type can take. Array lengths are held against it before
// the items are decoded: with 20 bytes left, an Int32 array may claim at most 20 / 4 = 5 items.
size_t FixedSize(PrimitiveType p) {
    switch (p) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte: return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16: return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single: return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime: return 8;
        default: return 1;  // Char and Decimal take at least one byte
    }
}

// Holds the state of a single read: the position, the running totals for the limits and the tables
// of ids. None of it is reset, so each read needs a fresh Decoder.
class Decoder {
public:
    // Both arguments are borrowed, not copied. The byte buffer and the limits must outlive the
    // decoder.
    Decoder(std::span<const uint8_t> bytes, const ReadLimits& limits) : m_bytes(bytes), m_limits(limits) {}

    // m_all still owns every registered object while the loop clears them, so nothing is destroyed
    // halfway. The objects are released afterwards, when they no longer point at each other.
    ~Decoder() {
        // Breaks every link between decoded objects so that a failed read
        // never leaves a cycle or a long destructor chain behind.
        if (!m_keep)
            for (auto& obj : m_all) Unlink(*obj);
    }

    // The order of the steps matters. Resolve must come before CheckGraph, because a referenced
    // slot stays null until then and a cycle through it would go unseen. The root is looked up
    // after all records, since its id is read before any object exists.
    ObjectPtr Run() {
        if (m_bytes.size() > m_limits.maxInputBytes)
            Fail(m_limits.maxInputBytes,
                 "stream longer than the limit of " + std::to_string(m_limits.maxInputBytes) + " bytes");
        if (Remaining() < 1 || m_bytes[0] != kHeader) Fail(0, "missing serialization header");
        ++m_pos;
        const int32_t rootId = I32();
        I32();  // header id: no meaning for a reader
        const int32_t major = I32();
        const int32_t minor = I32();
        // Both version numbers have been read by now, so m_pos - 8 points the error at the major
        // number: 17 - 8 = 9, after the header byte and two 4-byte ids.
        if (major != 1 || minor != 0)
            Fail(m_pos - 8, "unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
        for (;;) {
            // Taken before the type byte is read, so that errors about the record name its first
            // byte.
            const size_t at = m_pos;
            const uint8_t code = U8();
            if (code == kMessageEnd) break;
            if (code == kBinaryLibrary) {
                ReadLibrary();
                continue;
            }
            ReadObjectRecord(code, at, 0, /*topLevel=*/true);
        }
        if (m_pos != m_bytes.size()) Fail(m_pos, "data after the end of the message");
        Resolve();
        // Nested objects are registered as well as top-level ones, so the root id may name either.
        auto it = m_objects.find(rootId);
        if (it == m_objects.end()) Fail(m_pos, "root object " + std::to_string(rootId) + " is not in the stream");
        ObjectPtr root = it->second;
        // The keys of the returned map are exactly the objects the root can reach, the root
        // included.
        const auto reachable = CheckGraph(root);
        // Objects the root never reaches are dropped; unlinking them first
        // keeps a cycle among them from outliving the read.
        for (auto& obj : m_all)
            if (!reachable.count(obj.get())) Unlink(*obj);
        // Set only after the last check that can refuse the stream. An exception before this line
        // leaves the flag false, and the destructor then takes the whole graph apart.
        m_keep = true;
        return root;
    }

private:
    [[noreturn]] void Fail(size_t at, std::string reason) { throw FormatError(at, std::move(reason)); }

    // m_pos never passes the end, because each advance is checked first. This keeps the unsigned
    // subtraction from wrapping.
    size_t Remaining() const { return m_bytes.size() - m_pos; }
    void Need(size_t n) {
        if (n > Remaining())
            Fail(m_pos, "unexpected end of data (need " + std::to_string(n) + " bytes, " + std::to_string(Remaining()) +
                            " left)");
    }
    uint8_t U8() {
        Need(1);
        return m_bytes[m_pos++];
    }
    // Copies with memcpy because a value may start at any offset, and reading through a cast
    // pointer would require alignment.
    template <class T>
    T Raw() {
        Need(sizeof(T));
        T v;
        std::memcpy(&v, m_bytes.data() + m_pos, sizeof(T));
        m_pos += sizeof(T);
        return v;
    }
    int32_t I32() { return Raw<int32_t>(); }

    // Counts memory the graph is about to take; refuses the stream once the
    // total passes the budget, before the allocation happens.
    void Charge(size_t bytes, size_t at) {
        // m_charged never exceeds the budget, so the subtraction cannot wrap. Adding bytes to
        // m_charged first could overflow and let a huge request through.
        if (bytes > m_limits.maxMemoryBytes - m_charged) Fail(at, "the data needs more memory than allowed");
        m_charged += bytes;
    }
    // Heap bytes of a text beyond the string object itself.
    static size_t TextBytes(size_t len) { return len < 16 ? 0 : len + 1; }

    // Reads a length prefix of 7 bits per byte, lowest bits first, where the high bit says that
    // another byte follows. The bytes AC 02 give 0x2C + (2 << 7) = 44 + 256 = 300. The length is
    // checked against the data left and the budget before the text is allocated.
    std::string String() {
        const size_t at = m_pos;
        uint32_t len = 0;
        for (int i = 0;; ++i) {
            if (i == 5) Fail(at, "string length prefix longer than 5 bytes");
            const uint8_t b = U8();
            // Four bytes have supplied 28 bits, so the fifth may add only three more, and no
            // further byte may follow. The largest length is therefore 2^31 - 1, and the shift by
            // 28 loses no bits.
            if (i == 4 && (b & 0xf8)) Fail(at, "string length prefix out of range");
            len |= static_cast<uint32_t>(b & 0x7f) << (7 * i);
            if (!(b & 0x80)) break;
        }
        if (len > Remaining()) Fail(at, "string of " + std::to_string(len) + " bytes runs past the end of data");
        Charge(TextBytes(len), at);
        std::string s(reinterpret_cast<const char*>(m_bytes.data() + m_pos), len);
        m_pos += len;
        return s;
    }

    // Reads a count that must not be negative. minBytesEach is the least an entry takes in the
    // stream; 0 skips the comparison with the data left. Array lengths pass 0 because a packed
    // null run can stand for many items in a few bytes.
    int32_t Count(const char* what, size_t minBytesEach) {
        const size_t at = m_pos;
        const int32_t n = I32();
        if (n < 0) Fail(at, std::string("negative ") + what);
        if (minBytesEach && static_cast<size_t>(n) > Remaining() / minBytesEach)
            Fail(at, std::string(what) + " " + std::to_string(n) + " exceeds the data left");
        return n;
    }

    void ReadLibrary() {
        const size_t at = m_pos;
        const int32_t id = I32();
        Name name = String();
        Charge(64, at);
        if (!m_libraries.emplace(id, std::move(name)).second)
            Fail(at, "library id " + std::to_string(id) + " defined twice");
    }

    // Libraries must be defined before use, unlike objects, whose references wait for Resolve. at
    // is the offset of the id, for the error.
    const Name& Library(int32_t id, size_t at) {
        auto it = m_libraries.find(id);
        if (it == m_libraries.end()) Fail(at, "library id " + std::to_string(id) + " used before it is defined");
        return it->second;
    }

    // Enters the object in the id map and in m_all. Callers do this before reading the contents,
    // so if a member or item fails to decode, the destructor still finds the partly filled object.
    void Register(int32_t id, const ObjectPtr& obj, size_t at) {
        if (id == 0) Fail(at, "object id 0");
        if (m_objects.size() >= m_limits.maxObjects) Fail(at, "too many objects");
        if (!m_objects.emplace(id, obj).second) Fail(at, "object id " + std::to_string(id) + " defined twice");
        m_all.push_back(obj);
    }

    // Null and String are valid type codes but have no raw encoding, so with allowNullAndString
    // false they are refused here, at the offset of the type byte.
    PrimitiveType PrimitiveCode(bool allowNullAndString) {
        const size_t at = m_pos;
        const uint8_t c = U8();
        if (!IsValidPrimitiveType(c)) Fail(at, "unknown primitive type " + std::to_string(c));
        const auto p = static_cast<PrimitiveType>(c);
        if (!allowNullAndString && (p == PrimitiveType::Null || p == PrimitiveType::String))
            Fail(at, "primitive type " + std::to_string(c) + " has no raw value");
        return p;
    }

    Value Primitive(PrimitiveType p) {
        switch (p) {
            case PrimitiveType::Boolean: {
                const size_t at = m_pos;
                const uint8_t b = U8();
                if (b > 1) Fail(at, "boolean byte " + std::to_string(b));
                return b != 0;
            }
            case PrimitiveType::Byte: return U8();
            case PrimitiveType::SByte: return static_cast<int8_t>(U8());
            case PrimitiveType::Int16: return Raw<int16_t>();
            case PrimitiveType::UInt16: return Raw<uint16_t>();
            case PrimitiveType::Int32: return Raw<int32_t>();
            case PrimitiveType::UInt32: return Raw<uint32_t>();
            case PrimitiveType::Int64: return Raw<int64_t>();
            case PrimitiveType::UInt64: return Raw<uint64_t>();
            case PrimitiveType::Single: return std::bit_cast<float>(Raw<uint32_t>());
            case PrimitiveType::Double: return std::bit_cast<double>(Raw<uint64_t>());
            case PrimitiveType::TimeSpan: return TimeSpan{Raw<int64_t>()};
            case PrimitiveType::DateTime: return DateTime{Raw<uint64_t>()};
            case PrimitiveType::Decimal: return Decimal{String()};
            case PrimitiveType::Char: {
                const size_t at = m_pos;
                const uint8_t lead = U8();
                // The top bits of the lead byte give the length of the character. For E2, E2 >> 4
                // is 14, so it takes 3 bytes. A continuation byte such as 82 matches no pattern,
                // gives 0 and is refused.
                size_t len = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
                if (len == 0) Fail(at, "invalid UTF-8 in a char value");
                Need(len - 1);
                std::string s(1, static_cast<char>(lead));
                s.append(reinterpret_cast<const char*>(m_bytes.data() + m_pos), len - 1);
                m_pos += len - 1;
                return Char{std::move(s)};
            }
            case PrimitiveType::Null:
            case PrimitiveType::String: break;
        }
        Fail(m_pos, "primitive type without a raw value");
    }

    // Reads what follows the kind byte in the metadata: a primitive code, a class name, a class
    // name with a library id, or nothing for the other kinds.
    MemberType AdditionalInfo(BinaryType bt) {
        switch (bt) {
            case BinaryType::Primitive: return MemberType::OfPrimitive(PrimitiveCode(false));
            case BinaryType::PrimitiveArray: return MemberType::OfPrimitiveArray(PrimitiveCode(false));
            case BinaryType::SystemClass: return MemberType::OfSystemClass(String());
            case BinaryType::Class: {
                std::string name = String();
                const size_t at = m_pos;
                const int32_t lib = I32();
                return MemberType::OfClass(std::move(name), Library(lib, at));
            }
            case BinaryType::String: return MemberType::OfString();
            case BinaryType::Object: return MemberType::OfObject();
            case BinaryType::ObjectArray: return MemberType::OfObjectArray();
            case BinaryType::StringArray: return MemberType::OfStringArray();
        }
        return MemberType::OfObject();
    }

    // The range check lets AdditionalInfo rely on having one of the eight declared kinds.
    BinaryType BinaryTypeCode() {
        const size_t at = m_pos;
        const uint8_t c = U8();
        if (c > 7) Fail(at, "unknown member type kind " + std::to_string(c));
        return static_cast<BinaryType>(c);
    }

    // A record that defines an object. Returns the object; top-level records
    // and inline ones share this path.
    ObjectPtr ReadObjectRecord(uint8_t code, size_t at, size_t depth, bool topLevel) {
        // Counts inline nesting only, and so bounds the recursion of the decoder itself. Chains
        // built through references are measured later by CheckGraph.
        if (depth > m_limits.maxDepth) Fail(at, "records nested too deeply");
        switch (code) {
            case kClassWithId:
            case kSystemClassWithMembers:
            case kClassWithMembers:
            case kSystemClassWithMembersAndTypes:
            case kClassWithMembersAndTypes: return ReadClass(code, at, depth);
            case kBinaryObjectString: {
                const int32_t id = I32();
                Charge(sizeof(StringObject) + kSharedPtrBlock + kObjectOverhead, at);
                auto s = std::make_shared<StringObject>(String());
                Register(id, s, at);
                return s;
            }
            case kBinaryArray: return ReadBinaryArray(at, depth);
            case kArraySinglePrimitive: return ReadSinglePrimitive(at);
            case kArraySingleObject:
            case kArraySingleString: return ReadSingleRecords(code, at, depth);
            default: break;
        }
        // Separates a known record type in the wrong place, such as a null or a reference, from a
        // code the format does not have.
        if (topLevel && code <= kArraySingleString)
            Fail(at, "record type " + std::to_string(code) + " cannot stand at the top level");
        Fail(at, "unknown record type " + std::to_string(code));
    }

    // Obtains the layout, either from an earlier record or from the metadata in this one, then
    // reads one value per member in layout order.
    ObjectPtr ReadClass(uint8_t code, size_t at, size_t depth) {
        const int32_t id = I32();
        std::shared_ptr<const ClassLayout> layout;
        if (code == kClassWithId) {
            const size_t metaAt = m_pos;
            const int32_t metaId = I32();
            // Only records that carry their own metadata enter m_layouts, so metaId must name one
            // of those and not another ClassWithId record.
            auto it = m_layouts.find(metaId);
            if (it == m_layouts.end())
                Fail(metaAt, "class metadata " + std::to_string(metaId) + " not defined earlier");
            layout = it->second;
        } else {
            auto l = std::make_shared<ClassLayout>();
            Charge(sizeof(ClassLayout) + kSharedPtrBlock + 64, at);
            l->className = String();
            const size_t countAt = m_pos;
            const int32_t n = Count("member count", 1);
            // Charged before the reserve calls, so a large member count is refused before its
            // tables are allocated. The texts of the names are charged separately by String.
            Charge(static_cast<size_t>(n) * (2 * sizeof(Name) + sizeof(MemberType) + 2 * kSharedPtrBlock), countAt);
            l->names.reserve(n);
            for (int32_t i = 0; i < n; ++i) l->names.push_back(String());
            l->typed = code == kSystemClassWithMembersAndTypes || code == kClassWithMembersAndTypes;
            if (l->typed) {
                Need(static_cast<size_t>(n));
                std::vector<BinaryType> kinds(n);
                // The stream lists the kind bytes of all members first and their additional info
                // afterwards, hence two loops. Reading both in one loop would take the second
                // member's kind for the first member's info.
                for (int32_t i = 0; i < n; ++i) kinds[i] = BinaryTypeCode();
                l->types.reserve(n);
                for (int32_t i = 0; i < n; ++i) l->types.push_back(AdditionalInfo(kinds[i]));
            } else {
                // Without declared types each member is read as a full record, which is what the
                // Object type leads to below.
                l->types.assign(n, MemberType::OfObject());
            }
            // The library id follows the member types, so it can be read only here. System class
            // records have none, and their library stays empty.
            if (code == kClassWithMembers || code == kClassWithMembersAndTypes) {
                const size_t libAt = m_pos;
                l->library = Library(I32(), libAt);
            }
            layout = l;
            // Stored before the members are read, because a member nested in this object may
            // already be a ClassWithId record that reuses the layout.
            m_layouts[id] = layout;  // a later ClassWithId may name this record's id
        }
        const size_t n = layout->names.size();
        // Each member takes at least one byte, so the count is bounded by the
        // data left; what the members occupy is bounded by the budget.
        if (n > Remaining()) Fail(at, "record of " + std::to_string(n) + " members exceeds the data left");
        Charge(sizeof(ClassObject) + kSharedPtrBlock + kObjectOverhead + n * sizeof(Member), at);
        // A negative id marks a value type: the object is flagged as written inline rather than
        // shared.
        auto obj = std::make_shared<ClassObject>(layout->className, layout->library, id < 0);
        Register(id, obj, at);
        // Sized once and never grown during the read, since a Fixup keeps the address of a
        // member's value until Resolve. Adding members one by one could move them and leave those
        // addresses dangling.
        obj->members.resize(n);
        for (size_t i = 0; i < n; ++i) {
            Member& m = obj->members[i];
            m.name = layout->names[i];
            m.type = layout->types[i];
            if (m.type.binaryType == BinaryType::Primitive)
                m.value = Primitive(m.type.primitive);
            else
                ReadValueRecord(m.value, depth + 1);
        }
        return obj;
    }

    // One record in a member or item position. Null runs are only legal in
    // arrays, where the caller handles them.
    void ReadValueRecord(Value& out, size_t depth) {
        // A library definition may stand in front of the value that needs it. The loop reads past
        // such records until one supplies the value.
        for (;;) {
            const size_t at = m_pos;
            const uint8_t code = U8();
            switch (code) {
                case kBinaryLibrary: ReadLibrary(); continue;
                case kObjectNull: out = std::monostate{}; return;
                case kMemberReference: {
                    const int32_t id = I32();
                    Charge(sizeof(Fixup), at);
                    // The target may not be decoded yet, so only the slot, the id and the offset
                    // are noted. The slot stays null until Resolve fills it.
                    m_fixups.push_back({&out, id, at});
                    return;
                }
                // The value carries its own type byte here, as a primitive does in a slot that is
                // declared as Object.
                case kMemberPrimitiveTyped: out = Primitive(PrimitiveCode(false)); return;
                case kObjectNullMultiple256:
                case kObjectNullMultiple: Fail(at, "null run outside an array");
                case kHeader:
                case kMessageEnd: Fail(at, "record type " + std::to_string(code) + " where a value was expected");
                default: out = ReadObjectRecord(code, at, depth, false); return;
            }
        }
    }

    // Must run before the items are resized. It checks n against the total over all arrays in the
    // stream, not per array, and charges the array object and its items to the budget.
    void ReserveItems(size_t n, size_t at) {
        if (n > m_limits.maxArrayItems - m_items) Fail(at, "arrays hold more items than allowed");
        m_items += n;
        Charge(sizeof(ArrayObject) + kSharedPtrBlock + kObjectOverhead, at);
        // Dividing instead of multiplying means that n * sizeof(Value) below cannot overflow.
        if (n > (m_limits.maxMemoryBytes - m_charged) / sizeof(Value))
            Fail(at, "the data needs more memory than allowed");
        Charge(n * sizeof(Value), at);
    }

    // Items of a record array: one record per item, null runs packed.
    void ReadItemRecords(std::vector<Value>& items, size_t depth) {
        size_t i = 0;
        while (i < items.size()) {
            const size_t at = m_pos;
            Need(1);
            // Peeks at the type byte without consuming it, because ReadValueRecord reads that byte
            // itself and refuses null runs.
            const uint8_t code = m_bytes[m_pos];
            if (code == kObjectNullMultiple256 || code == kObjectNullMultiple) {
                ++m_pos;
                size_t run = 0;
                if (code == kObjectNullMultiple256) {
                    run = U8();
                } else {
                    const int32_t r = I32();
                    if (r < 0) Fail(at, "negative null run");
                    run = static_cast<size_t>(r);
                }
                // A run must cover at least one item and end within the array. With 5 items and i
                // = 1, a run of 3 moves i to 4 and leaves one item; a run of 5 is refused, since
                // only 4 remain.
                if (run == 0 || run > items.size() - i)
                    Fail(at, "null run of " + std::to_string(run) + " does not fit the array");
                i += run;  // items are already null
                continue;
            }
            ReadValueRecord(items[i], depth);
            ++i;
        }
    }

    void ReadItemPrimitives(std::vector<Value>& items, PrimitiveType p, size_t at) {
        if (items.size() > Remaining() / FixedSize(p))
            Fail(at, "array of " + std::to_string(items.size()) + " items exceeds the data left");
        for (auto& v : items) v = Primitive(p);
    }

    ObjectPtr ReadSinglePrimitive(size_t at) {
        const int32_t id = I32();
        const size_t lenAt = m_pos;
        // The length precedes the item type, so it cannot be checked against the data left until
        // the type is known, two lines below.
        const int32_t len = Count("array length", 0);
        const PrimitiveType p = PrimitiveCode(false);
        if (static_cast<size_t>(len) > Remaining() / FixedSize(p))
            Fail(lenAt, "array of " + std::to_string(len) + " items exceeds the data left");
        ReserveItems(len, lenAt);
        auto a = std::make_shared<ArrayObject>();
        a->record = ArrayRecord::SinglePrimitive;
        a->itemType = MemberType::OfPrimitive(p);
        a->lengths = {len};
        Register(id, a, at);
        a->items.resize(len);
        ReadItemPrimitives(a->items, p, lenAt);
        return a;
    }

    // Both kinds of array read their items as records; they differ only in the record kind and
    // item type kept on the object.
    ObjectPtr ReadSingleRecords(uint8_t code, size_t at, size_t depth) {
        const int32_t id = I32();
        const size_t lenAt = m_pos;
        const int32_t len = Count("array length", 0);
        ReserveItems(len, lenAt);
        auto a = std::make_shared<ArrayObject>();
        a->record = code == kArraySingleString ? ArrayRecord::SingleString : ArrayRecord::SingleObject;
        a->itemType = code == kArraySingleString ? MemberType::OfString() : MemberType::OfObject();
        a->lengths = {len};
        Register(id, a, at);
        a->items.resize(len);
        ReadItemRecords(a->items, depth + 1);
        return a;
    }

    ObjectPtr ReadBinaryArray(size_t at, size_t depth) {
        const int32_t id = I32();
        const size_t kindAt = m_pos;
        const uint8_t kind = U8();
        if (kind > 5) Fail(kindAt, "unknown array kind " + std::to_string(kind));
        const size_t rankAt = m_pos;
        const int32_t rank = I32();
        if (rank < 1 || rank > 32) Fail(rankAt, "array rank " + std::to_string(rank));
        auto a = std::make_shared<ArrayObject>();
        a->record = ArrayRecord::Binary;
        a->arrayType = static_cast<BinaryArrayType>(kind);
        size_t total = 1;
        // Multiplies the lengths into the item count, 3 by 4 giving 12. The test divides the limit
        // by the next length, so the product never passes maxArrayItems and cannot overflow. A
        // zero length makes the array empty.
        for (int32_t i = 0; i < rank; ++i) {
            const size_t lenAt = m_pos;
            const int32_t len = Count("array length", 0);
            a->lengths.push_back(len);
            if (len != 0 && total > m_limits.maxArrayItems / static_cast<size_t>(len))
                Fail(lenAt, "array holds more items than allowed");
            total *= static_cast<size_t>(len);
        }
        // Kinds 3 to 5 are the offset kinds, which carry one lower bound per dimension between the
        // lengths and the item type.
        if (kind >= 3)
            for (int32_t i = 0; i < rank; ++i) a->lowerBounds.push_back(I32());
        a->itemType = AdditionalInfo(BinaryTypeCode());
        ReserveItems(total, rankAt);
        Register(id, a, at);
        a->items.resize(total);
        if (a->itemType.binaryType == BinaryType::Primitive)
            ReadItemPrimitives(a->items, a->itemType.primitive, rankAt);
        else
            ReadItemRecords(a->items, depth + 1);
        return a;
    }

    // Runs once all records are read, so a reference may point forward or backward. Each slot
    // receives a shared pointer to the one object with that id, which preserves identity.
    void Resolve() {
        for (const auto& f : m_fixups) {
            auto it = m_objects.find(f.id);
            if (it == m_objects.end())
                Fail(f.at, "reference to object " + std::to_string(f.id) + ", which the stream never defines");
            *f.slot = it->second;
        }
    }

    // Clears only the object's own links. Strings have none.
    static void Unlink(Object& obj) {
        if (obj.kind() == ObjectKind::Class)
            static_cast<ClassObject&>(obj).members.clear();
        else if (obj.kind() == ObjectKind::Array)
            static_cast<ArrayObject&>(obj).items.clear();
    }

    // Calls f for each object directly held, once per slot, so an object held twice is reported
    // twice. Nulls and primitives are skipped.
    template <class F>
    static void ForEachChild(const Object& obj, F&& f) {
        if (obj.kind() == ObjectKind::Class) {
            for (const auto& m : static_cast<const ClassObject&>(obj).members)
                if (auto* p = std::get_if<ObjectPtr>(&m.value)) f(p->get());
        } else if (obj.kind() == ObjectKind::Array) {
            for (const auto& v : static_cast<const ArrayObject&>(obj).items)
                if (auto* p = std::get_if<ObjectPtr>(&v)) f(p->get());
        }
    }

    // Rejects cycles and chains deeper than the limit, without recursion:
    // the consumers of a graph (converters, destructors) walk it recursively.
    enum class Mark : uint8_t { Open, Done };
    // Depth-first walk with its own stack. Open means the object is on the current path, so
    // meeting it again is a cycle; Done means its whole subtree has been checked, so a shared
    // object is walked only once.
    std::unordered_map<const Object*, Mark> CheckGraph(const ObjectPtr& root) {
        std::unordered_map<const Object*, Mark> marks;
        std::unordered_map<const Object*, size_t> height;
        struct Frame {
            const Object* obj;
            std::vector<const Object*> children;
            size_t next = 0;
        };
        std::vector<Frame> stack;
        auto push = [&](const Object* o) {
            Frame fr{o, {}, 0};
            ForEachChild(*o, [&](const Object* c) { fr.children.push_back(c); });
            marks[o] = Mark::Open;
            stack.push_back(std::move(fr));
            if (stack.size() > m_limits.maxDepth + 1) Fail(m_pos, "object graph nested too deeply");
        };
        push(root.get());
        while (!stack.empty()) {
            // push may reallocate the stack and invalidate this reference. It is therefore fetched
            // anew on each pass and not used after push.
            Frame& fr = stack.back();
            if (fr.next < fr.children.size()) {
                const Object* c = fr.children[fr.next++];
                auto it = marks.find(c);
                if (it == marks.end()) {
                    push(c);
                } else if (it->second == Mark::Open) {
                    Fail(m_pos, "reference cycle in the object graph");
                } else if (height[c] + stack.size() > m_limits.maxDepth + 1) {
                    // A shared object is not walked again, but it may now sit deeper than when
                    // first met, so its recorded height is added to the current path.
                    Fail(m_pos, "object graph nested too deeply");
                }
                continue;
            }
            // The height is the longest chain below the object: a leaf has 0, and children of
            // heights 0 and 2 give 3. All children are Done here, so their heights are known.
            size_t h = 0;
            for (const Object* c : fr.children) h = std::max(h, height[c] + 1);
            height[fr.obj] = h;
            marks[fr.obj] = Mark::Done;
            stack.pop_back();
        }
        return marks;
    }

    struct Fixup {
        // Points into the members or items of an object that m_all keeps alive.
        Value* slot;
        int32_t id;
        size_t at;
    };

    std::span<const uint8_t> m_bytes;
    const ReadLimits& m_limits;
    size_t m_pos = 0;
    size_t m_items = 0;
    size_t m_charged = 0;
    bool m_keep = false;
    std::unordered_map<int32_t, Name> m_libraries;
    std::unordered_map<int32_t, ObjectPtr> m_objects;
    std::unordered_map<int32_t, std::shared_ptr<const ClassLayout>> m_layouts;
    std::vector<ObjectPtr> m_all;
    std::vector<Fixup> m_fixups;
};

}  // namespace

// Each call builds its own Decoder, so no ids or totals carry over from one stream to the next.
ObjectPtr Reader::Read(std::span<const uint8_t> bytes) const {
    Decoder d(bytes, m_limits);
    return d.Run();
}

// Only a FormatError becomes a result. Other exceptions, such as std::bad_alloc, pass through to
// the caller.
ReadResult Reader::TryRead(std::span<const uint8_t> bytes) const {
    ReadResult r;
    try {
        r.root = Read(bytes);
    } catch (const FormatError& e) {
        r.error = e;
    }
    return r;
}

ObjectPtr Read(std::span<const uint8_t> bytes) { return Reader().Read(bytes); }

}  // namespace nrbf
