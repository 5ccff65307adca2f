// The stream writer. Object ids come from one counter shared with library
// ids, handed out in the order the serializer meets things: the root, the
// libraries a class record needs (its own, then its members' in member
// order), then each member value in turn. Reference objects are queued and
// written as top-level records first in, first out; value types are written
// inline with negative ids.
#include "nrbf/Writer.h"

#include <bit>
#include <cstring>
#include <deque>
#include <unordered_map>

#include "nrbf/RecordType.h"

namespace nrbf {

// Raw values are copied as they lie in memory; the format is little-endian.
static_assert(std::endian::native == std::endian::little, "little-endian host required");

namespace {

// Where a value sits, for error messages; only spelled out when one is raised.
struct Where {
    // Implicit, so a plain literal such as "array item" can be passed wherever a Where is
    // expected.
    Where(const char* t) : text(t) {}
    // Keeps pointers to the record's names rather than copies, so building one per member costs no
    // string work. The record must outlive it, which holds for a temporary passed down a call.
    Where(const Name* c, const Name* m) : cls(c), member(m) {}
    std::string str() const { return text ? std::string(text) : *cls + "." + *member; }

    const char* text = nullptr;
    const Name* cls = nullptr;
    const Name* member = nullptr;
};

// Encodes one graph in one pass and is then spent: ids, known libraries and known layouts all
// belong to a single output stream. WriteTopLevel starts a record, ValueRecord decides how each
// nested value is represented, and objects that need a record of their own go through m_queue back
// to Run.
class Encoder {
public:
    explicit Encoder(const WriteOptions& options) : m_options(options) {}

    std::vector<uint8_t> Run(const ObjectPtr& root) {
        if (!root) throw WriteError("cannot write an empty root object");
        // The header names the root's id, so the root is looked up before the first byte goes out.
        // As the first lookup it always gets id 1.
        const int32_t rootId = Lookup(*root).first;
        U8(kHeader);
        I32(rootId);
        I32(-1);
        I32(1);
        I32(0);
        WriteTopLevel(*root, rootId);
        while (!m_queue.empty()) {
            // Copied out before the pop, because popping destroys the entry. Writing the object
            // may push more entries, so the loop ends only when no reachable object is left
            // unwritten.
            auto [obj, id] = m_queue.front();
            m_queue.pop_front();
            WriteTopLevel(*obj, id);
        }
        U8(kMessageEnd);
        return std::move(m_out);
    }

private:
    void U8(uint8_t v) { m_out.push_back(v); }
    template <class T>
    void Raw(T v) {
        const size_t at = m_out.size();
        m_out.resize(at + sizeof(T));
        std::memcpy(m_out.data() + at, &v, sizeof(T));
    }
    void I32(int32_t v) { Raw(v); }
    void String(std::string_view s) {
        // The length prefix holds at most 31 bits, which also caps it at five bytes.
        if (s.size() > 0x7fffffffu) throw WriteError("string too long");
        uint32_t n = static_cast<uint32_t>(s.size());
        // The length goes out 7 bits at a time, lowest first, with the high bit set while more
        // follow. A length of 300 gives 0xAC (44 with the high bit) and then 0x02. The do loop
        // makes an empty string still write its single 0 byte.
        do {
            uint8_t b = n & 0x7f;
            n >>= 7;
            if (n) b |= 0x80;
            U8(b);
        } while (n);
        m_out.insert(m_out.end(), s.begin(), s.end());
    }

    // The runtime's id lookup: every lookup of an object other than the one
    // looked up last uses up an id, whether the object is new or a repeat;
    // a new object takes the id. Repeats therefore leave gaps in the ids,
    // and matching that keeps our files byte-identical to the runtime's.
    std::pair<int32_t, bool> Lookup(const Object& obj) {
        // Asking again for the object looked up last costs no id. With A as 1 and B as 2, asking
        // for A again uses up 3 but returns 1; asking for A once more right away uses nothing, and
        // the next new object gets 4.
        if (&obj == m_previous) return {m_previousId, false};
        const int32_t counter = m_next++;
        // emplace leaves an existing entry alone, so a repeat keeps its first id and the fresh
        // counter value is simply dropped.
        auto [it, isNew] = m_ids.emplace(&obj, counter);
        m_previous = &obj;
        m_previousId = it->second;
        return {it->second, isNew};
    }

    // Writes the library record at once when the name is new, so it may only be called between
    // records, never after a record's first byte has gone out.
    int32_t LibraryId(const std::string& name) {
        auto it = m_libraries.find(name);
        if (it != m_libraries.end()) return it->second;
        const int32_t id = m_next++;
        m_libraries.emplace(name, id);
        m_previous = nullptr;  // the runtime's last lookup is now the library's name
        U8(kBinaryLibrary);
        I32(id);
        String(name);
        return id;
    }

    void WriteTopLevel(const Object& obj, int32_t id) {
        switch (obj.kind()) {
            case ObjectKind::String:
                U8(kBinaryObjectString);
                I32(id);
                String(static_cast<const StringObject&>(obj).value);
                break;
            // A top-level record starts at depth 0; the depth grows only as value types are
            // written inside one another.
            case ObjectKind::Class: WriteClass(static_cast<const ClassObject&>(obj), id, 0); break;
            case ObjectKind::Array: WriteArray(static_cast<const ArrayObject&>(obj), id); break;
        }
    }

    // Spells out all that the class metadata holds: class, library, and each member's name and
    // type in order. Two records may share metadata only if these texts are equal; member values
    // play no part.
    static std::string LayoutKey(const ClassObject& c) {
        std::string key = c.className;
        key += '\0';
        key += c.library;
        for (const auto& m : c.members) {
            key += '\0';
            key += m.name;
            key += static_cast<char>(m.type.binaryType);
            key += static_cast<char>(m.type.primitive);
            key += m.type.className;
            key += '\1';
            key += m.type.library;
        }
        return key;
    }

    // The same layout by the identity of its names: records read from a file
    // share them, and comparing pointers keeps long names from being copied
    // into a key once per record.
    static std::string IdentityKey(const ClassObject& c) {
        std::string key;
        // This is the exact final size: two names for the class, three names and two tag bytes per
        // member. With 4 members and 8-byte pointers that is 14 * 8 + 8 = 120 bytes.
        key.reserve((2 + 3 * c.members.size()) * sizeof(void*) + 2 * c.members.size());
        const auto add = [&](const Name& n) {
            const void* p = n.identity();
            key.append(reinterpret_cast<const char*>(&p), sizeof p);
        };
        add(c.className);
        add(c.library);
        for (const auto& m : c.members) {
            add(m.name);
            key += static_cast<char>(m.type.binaryType);
            key += static_cast<char>(m.type.primitive);
            add(m.type.className);
            add(m.type.library);
        }
        return key;
    }

    // Writes either full metadata or a pointer to an earlier record with the same layout, then the
    // member values. The caller picks the id: positive for a queued object, negative for an inline
    // value type.
    void WriteClass(const ClassObject& c, int32_t id, size_t depth) {
        if (depth > m_options.maxInlineDepth) throw WriteError("value types nested too deeply in " + c.className);
        std::string identity = IdentityKey(c);
        // The cheap key is tried first. If it misses, the text key decides, since equal names may
        // be held at different addresses; a match there is stored under the identity key too, so
        // the next such record skips the text.
        auto known = m_layoutsByIdentity.find(identity);
        std::string key;
        if (known == m_layoutsByIdentity.end()) {
            key = LayoutKey(c);
            auto byText = m_layouts.find(key);
            if (byText != m_layouts.end())
                known = m_layoutsByIdentity.emplace(std::move(identity), byText->second).first;
        }
        if (known != m_layoutsByIdentity.end()) {
            U8(kClassWithId);
            I32(id);
            // This is the id of the record that carried the full metadata, not of a class as such.
            // It is negative if that record was an inline value type.
            I32(known->second);
        } else {
            // Libraries go out before the record that names them.
            int32_t ownLibrary = 0;
            // The own library must come before those of the members, because each new one takes
            // the next id. System classes have no library record at all.
            if (!c.IsSystemClass()) ownLibrary = LibraryId(c.library);
            for (const auto& m : c.members)
                if (m.type.binaryType == BinaryType::Class) LibraryId(m.type.library);
            // Registered before the members are written, so that a record of the same layout met
            // further down refers back here instead of repeating the metadata.
            m_layouts.emplace(key, id);
            m_layoutsByIdentity.emplace(std::move(identity), id);
            U8(c.IsSystemClass() ? kSystemClassWithMembersAndTypes : kClassWithMembersAndTypes);
            I32(id);
            String(c.className);
            I32(static_cast<int32_t>(c.members.size()));
            // The metadata is laid out by column: all names, then all type tags, then the extra
            // type details. The three loops therefore cannot be merged into one.
            for (const auto& m : c.members) String(m.name);
            for (const auto& m : c.members) U8(static_cast<uint8_t>(m.type.binaryType));
            for (const auto& m : c.members) AdditionalInfo(m.type);
            if (!c.IsSystemClass()) I32(ownLibrary);
        }
        for (const auto& m : c.members) {
            // A primitive member is written as bare bytes, as its type already stands in the
            // metadata. Everything else needs a record with its own leading tag.
            if (m.type.binaryType == BinaryType::Primitive)
                Primitive(m.type.primitive, m.value, Where(&c.className, &m.name));
            else
                ValueRecord(m.value, depth, Where(&c.className, &m.name));
        }
    }

    void AdditionalInfo(const MemberType& t) {
        switch (t.binaryType) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                // Null and String have no bare form that Primitive could write, so such a
                // declaration is refused here, before any value is reached.
                if (t.primitive == PrimitiveType::Null || t.primitive == PrimitiveType::String)
                    throw WriteError("primitive member type without a raw encoding");
                U8(static_cast<uint8_t>(t.primitive));
                break;
            case BinaryType::SystemClass: String(t.className); break;
            case BinaryType::Class:
                String(t.className);
                // Uses at() because the library must already be known: WriteClass and WriteArray
                // both call LibraryId before they start their record.
                I32(m_libraries.at(t.library));
                break;
            default: break;
        }
    }

    // Raw value of a primitive member or array item.
    void Primitive(PrimitiveType p, const Value& v, const Where& where) {
        auto mismatch = [&]() -> WriteError {
            return WriteError(where.str() + ": value does not match its declared type " +
                              std::string(PrimitiveTypeName(p)));
        };
        // The value must hold exactly the declared type; nothing is widened or converted. An
        // int32_t in a member declared Int64 ends in the mismatch error.
        switch (p) {
            case PrimitiveType::Boolean:
                if (auto* b = std::get_if<bool>(&v)) return U8(*b ? 1 : 0);
                break;
            case PrimitiveType::Byte:
                if (auto* b = std::get_if<uint8_t>(&v)) return U8(*b);
                break;
            case PrimitiveType::SByte:
                if (auto* b = std::get_if<int8_t>(&v)) return U8(static_cast<uint8_t>(*b));
                break;
            case PrimitiveType::Int16:
                if (auto* x = std::get_if<int16_t>(&v)) return Raw(*x);
                break;
            case PrimitiveType::UInt16:
                if (auto* x = std::get_if<uint16_t>(&v)) return Raw(*x);
                break;
            case PrimitiveType::Int32:
                if (auto* x = std::get_if<int32_t>(&v)) return Raw(*x);
                break;
            case PrimitiveType::UInt32:
                if (auto* x = std::get_if<uint32_t>(&v)) return Raw(*x);
                break;
            case PrimitiveType::Int64:
                if (auto* x = std::get_if<int64_t>(&v)) return Raw(*x);
                break;
            case PrimitiveType::UInt64:
                if (auto* x = std::get_if<uint64_t>(&v)) return Raw(*x);
                break;
            case PrimitiveType::Single:
                if (auto* x = std::get_if<float>(&v)) return Raw(std::bit_cast<uint32_t>(*x));
                break;
            case PrimitiveType::Double:
                if (auto* x = std::get_if<double>(&v)) return Raw(std::bit_cast<uint64_t>(*x));
                break;
            case PrimitiveType::TimeSpan:
                if (auto* x = std::get_if<TimeSpan>(&v)) return Raw(x->ticks);
                break;
            case PrimitiveType::DateTime:
                if (auto* x = std::get_if<DateTime>(&v)) return Raw(x->raw);
                break;
            case PrimitiveType::Decimal:
                // A decimal travels as length-prefixed text, not as a fixed number of bytes.
                if (auto* x = std::get_if<Decimal>(&v)) return String(x->text);
                break;
            case PrimitiveType::Char:
                if (auto* x = std::get_if<Char>(&v)) {
                    if (x->utf8.empty() || x->utf8.size() > 4)
                        throw WriteError(where.str() + ": a char value must be one UTF-8 character");
                    // The bytes go out without a length, since the first byte of a UTF-8 character
                    // tells how many follow.
                    m_out.insert(m_out.end(), x->utf8.begin(), x->utf8.end());
                    return;
                }
                break;
            default: break;
        }
        throw mismatch();
    }

    static PrimitiveType PrimitiveOf(const Value& v) {
        // The numbers are the positions of the alternatives in Value, so a change to their order
        // there has to be repeated here.
        switch (v.index()) {
            case 1: return PrimitiveType::Boolean;
            case 2: return PrimitiveType::Byte;
            case 3: return PrimitiveType::SByte;
            case 4: return PrimitiveType::Int16;
            case 5: return PrimitiveType::UInt16;
            case 6: return PrimitiveType::Int32;
            case 7: return PrimitiveType::UInt32;
            case 8: return PrimitiveType::Int64;
            case 9: return PrimitiveType::UInt64;
            case 10: return PrimitiveType::Single;
            case 11: return PrimitiveType::Double;
            case 12: return PrimitiveType::Char;
            case 13: return PrimitiveType::Decimal;
            case 14: return PrimitiveType::TimeSpan;
            case 15: return PrimitiveType::DateTime;
            default: return PrimitiveType::Null;
        }
    }

    // A member value or array item written as a record.
    void ValueRecord(const Value& v, size_t depth, const Where& where) {
        if (IsNull(v)) return U8(kObjectNull);
        const auto* p = std::get_if<ObjectPtr>(&v);
        if (!p) {
            const PrimitiveType t = PrimitiveOf(v);
            // An undeclared place, such as an object member holding a number, gets its type
            // written in front of the value.
            U8(kMemberPrimitiveTyped);
            U8(static_cast<uint8_t>(t));
            return Primitive(t, v, where);
        }
        if (!*p) throw WriteError(where.str() + ": empty object pointer (use null instead)");
        const Object& obj = **p;
        if (obj.kind() == ObjectKind::Class && static_cast<const ClassObject&>(obj).valueType) {
            // Inline value types take an id from the shared counter but are never entered in
            // m_ids. The same object met twice is thus written out twice, not referenced.
            WriteClass(static_cast<const ClassObject&>(obj), -(m_next++), depth + 1);
            return;
        }
        // Objects are entered in m_ids when first met, not when written, so a cycle back to a
        // waiting or half-written object ends in a plain reference.
        const auto [id, isNew] = Lookup(obj);
        if (!isNew) {
            U8(kMemberReference);
            return I32(id);
        }
        // Strings are written on the spot at first sight and never queued; later uses refer back
        // to that id.
        if (obj.kind() == ObjectKind::String) {
            U8(kBinaryObjectString);
            I32(id);
            return String(static_cast<const StringObject&>(obj).value);
        }
        // Queued rather than written by recursion, so a long chain of linked objects uses queue
        // entries instead of stack.
        m_queue.emplace_back(&obj, id);
        U8(kMemberReference);
        I32(id);
    }

    void WriteArray(const ArrayObject& a, int32_t id) {
        // The product over all dimensions must equal the item count: lengths 2 and 3 need 6 items.
        // An array without any dimension is refused separately, because the product would then
        // stay at 1.
        size_t total = 1;
        for (int32_t len : a.lengths) {
            if (len < 0) throw WriteError("negative array length");
            total *= static_cast<size_t>(len);
        }
        if (a.lengths.empty() || total != a.items.size())
            throw WriteError("array lengths do not match its " + std::to_string(a.items.size()) + " items");
        const auto count = static_cast<int32_t>(a.items.size());
        switch (a.record) {
            case ArrayRecord::SinglePrimitive:
                if (a.itemType.binaryType != BinaryType::Primitive)
                    throw WriteError("primitive array without a primitive item type");
                // The item type is given once for the whole array, followed by the bare values.
                U8(kArraySinglePrimitive);
                I32(id);
                I32(count);
                U8(static_cast<uint8_t>(a.itemType.primitive));
                for (const auto& v : a.items) Primitive(a.itemType.primitive, v, "array item");
                return;
            case ArrayRecord::SingleObject:
            case ArrayRecord::SingleString:
                U8(a.record == ArrayRecord::SingleObject ? kArraySingleObject : kArraySingleString);
                I32(id);
                I32(count);
                Items(a.items);
                return;
            case ArrayRecord::Binary: break;
        }
        // Must precede the array's first byte, as a new library writes a record of its own.
        if (a.itemType.binaryType == BinaryType::Class) LibraryId(a.itemType.library);
        U8(kBinaryArray);
        I32(id);
        U8(static_cast<uint8_t>(a.arrayType));
        I32(static_cast<int32_t>(a.lengths.size()));
        for (int32_t len : a.lengths) I32(len);
        // Array types from 3 up carry a lower bound for each dimension between the lengths and the
        // item type; the others must not write any.
        const bool offsets = static_cast<uint8_t>(a.arrayType) >= 3;
        if (offsets) {
            if (a.lowerBounds.size() != a.lengths.size()) throw WriteError("array lower bounds do not match its rank");
            for (int32_t b : a.lowerBounds) I32(b);
        }
        U8(static_cast<uint8_t>(a.itemType.binaryType));
        AdditionalInfo(a.itemType);
        if (a.itemType.binaryType == BinaryType::Primitive) {
            for (const auto& v : a.items) Primitive(a.itemType.primitive, v, "array item");
        } else {
            Items(a.items);
        }
    }

    // Record items with runs of nulls packed as the serializer does.
    void Items(const std::vector<Value>& items) {
        // No step in the loop header: a run of nulls advances by its whole length, any other item
        // by one.
        for (size_t i = 0; i < items.size();) {
            if (IsNull(items[i])) {
                size_t run = 1;
                while (i + run < items.size() && IsNull(items[i + run])) ++run;
                // A single null takes one byte, runs of 2 to 255 take a tag and a count byte, and
                // from 256 on the count needs four bytes.
                if (run == 1) {
                    U8(kObjectNull);
                } else if (run < 256) {
                    U8(kObjectNullMultiple256);
                    U8(static_cast<uint8_t>(run));
                } else {
                    U8(kObjectNullMultiple);
                    I32(static_cast<int32_t>(run));
                }
                i += run;
                continue;
            }
            // Depth starts again at 0, since arrays are written at top level and never inside a
            // value type.
            ValueRecord(items[i], 0, "array item");
            ++i;
        }
    }

    // A reference to the Writer's options, so the Encoder must not outlive that Writer.
    const WriteOptions& m_options;
    std::vector<uint8_t> m_out;
    int32_t m_next = 1;
    // Keyed by address: two separate string objects with equal text get two ids and are both
    // written.
    std::unordered_map<const Object*, int32_t> m_ids;
    std::unordered_map<std::string, int32_t> m_libraries;
    std::unordered_map<std::string, int32_t> m_layouts;
    std::unordered_map<std::string, int32_t> m_layoutsByIdentity;
    // Plain pointers, kept valid only by the root holding the graph, which must not change during
    // Run.
    std::deque<std::pair<const Object*, int32_t>> m_queue;
    const Object* m_previous = nullptr;
    int32_t m_previousId = 0;
};

}  // namespace

// A fresh Encoder for each call, so ids start at 1 again and a Writer can be reused. If writing
// throws, the partial output goes away with it.
std::vector<uint8_t> Writer::Write(const ObjectPtr& root) const { return Encoder(m_options).Run(root); }

std::vector<uint8_t> Write(const ObjectPtr& root) { return Writer().Write(root); }

}  // namespace nrbf
