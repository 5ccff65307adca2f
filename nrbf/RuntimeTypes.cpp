// Builders and readers of the platform's list, dictionary and big-integer
// records, and the runtime's names for generic and array types.
#include "nrbf/RuntimeTypes.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include <gmpxx.h>

#include "engine/core/Log.h"

namespace nrbf {

std::string TypeRef::Name() const {
    switch (kind) {
        case Kind::Primitive: return std::string(PrimitiveTypeName(primitive));
        case Kind::String: return "System.String";
        case Kind::Class: return fullName;
    }
    return fullName;
}

// Primitives, strings and classes with an empty library all report the core library, so every type
// argument can be written with a library after its name.
std::string TypeRef::LibraryName() const {
    if (kind == Kind::Class && !library.empty()) return library;
    return std::string(kCoreLibrary);
}

// A string argument comes out as "[System.String, " plus the core library name plus "]".
// GenericName relies on these inner brackets to keep the comma inside an argument apart from the
// commas between arguments.
std::string TypeRef::QualifiedArgument() const { return "[" + Name() + ", " + LibraryName() + "]"; }

// An empty library is what marks a class as a system class here. The same test in ArrayMember must
// stay in step, or an element and its array would be declared as different kinds of class.
MemberType TypeRef::AsMember() const {
    switch (kind) {
        case Kind::Primitive: return MemberType::OfPrimitive(primitive);
        case Kind::String: return MemberType::OfString();
        case Kind::Class: break;
    }
    return library.empty() ? MemberType::OfSystemClass(fullName) : MemberType::OfClass(fullName, library);
}

// Describes a member that holds an array of this type, whereas AsMember describes one element.
// Class arrays have no kind of their own and are named by adding "[]" to the class name.
MemberType TypeRef::ArrayMember() const {
    switch (kind) {
        case Kind::Primitive: return MemberType::OfPrimitiveArray(primitive);
        case Kind::String: return MemberType::OfStringArray();
        case Kind::Class: break;
    }
    return library.empty() ? MemberType::OfSystemClass(fullName + "[]") : MemberType::OfClass(fullName + "[]", library);
}

// Two arguments K and V give Name[[K, lib],[V, lib]], with no space after the comma between
// arguments. The result is used as a class name, so the spacing is part of the format.
std::string GenericName(std::string_view genericName, const std::vector<TypeRef>& arguments) {
    std::string s(genericName);
    s += '[';
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i) s += ',';
        s += arguments[i].QualifiedArgument();
    }
    s += ']';
    return s;
}

std::string ListClassName(const TypeRef& element) {
    return GenericName("System.Collections.Generic.List`1", {element});
}
std::string DictionaryClassName(const TypeRef& key, const TypeRef& value) {
    return GenericName("System.Collections.Generic.Dictionary`2", {key, value});
}
std::string KeyValuePairClassName(const TypeRef& key, const TypeRef& value) {
    return GenericName("System.Collections.Generic.KeyValuePair`2", {key, value});
}
std::string ComparerClassName(const TypeRef& key) {
    return GenericName("System.Collections.Generic.GenericEqualityComparer`1", {key});
}

// The array is given the type of its items, hence AsMember; ArrayMember is for the field that
// points at the array.
std::shared_ptr<ArrayObject> MakeTypedArray(const TypeRef& element, std::vector<Value> items) {
    return MakeArray(element.AsMember(), std::move(items));
}

namespace {

// These readers work on an already decoded graph, where no stream position is at hand, so the
// offset is given as 0.
[[noreturn]] void Bad(const std::string& what) { throw FormatError(0, what); }

// A class name as read from a file, fit for an error message that may be logged.
std::string Quoted(const Name& name) { return "\"" + engine::log::Untrusted(name) + "\""; }

// Only an absent member is an error. A member that is present but null is returned as it is, and
// callers that allow null test for it themselves.
const Value& Required(const ClassObject& record, std::string_view name) {
    const Value* v = record.Get(name);
    if (!v) Bad(Quoted(record.className) + " has no member " + std::string(name));
    return *v;
}

// The value must be held as exactly an Int32; other integer widths are refused, not converted.
int32_t RequiredInt(const ClassObject& record, std::string_view name) {
    const Value& v = Required(record, name);
    if (const auto* i = std::get_if<int32_t>(&v)) return *i;
    Bad(Quoted(record.className) + "." + std::string(name) + " is not an Int32");
}

// Filler for the unused tail of a list's array. Primitive slots need a zero of their own type,
// while strings and classes are filled with null. Char and Decimal are kept as text, so their
// zeros are a one-character string holding NUL and the text "0".
Value ZeroOf(const TypeRef& t) {
    if (t.kind != TypeRef::Kind::Primitive) return std::monostate{};
    switch (t.primitive) {
        case PrimitiveType::Boolean: return false;
        case PrimitiveType::Byte: return uint8_t{0};
        case PrimitiveType::SByte: return int8_t{0};
        case PrimitiveType::Int16: return int16_t{0};
        case PrimitiveType::UInt16: return uint16_t{0};
        case PrimitiveType::Int32: return int32_t{0};
        case PrimitiveType::UInt32: return uint32_t{0};
        case PrimitiveType::Int64: return int64_t{0};
        case PrimitiveType::UInt64: return uint64_t{0};
        case PrimitiveType::Single: return 0.0f;
        case PrimitiveType::Double: return 0.0;
        case PrimitiveType::TimeSpan: return TimeSpan{};
        case PrimitiveType::DateTime: return DateTime{};
        case PrimitiveType::Char: return Char{std::string(1, '\0')};
        case PrimitiveType::Decimal: return Decimal{"0"};
        default: return std::monostate{};
    }
}

// Words run from least to most significant, so zeros at the back are leading zeros: {5, 0, 0}
// becomes {5}. Zero itself ends up as an empty vector, the form the other functions test for.
void Trim(std::vector<uint32_t>& words) {
    while (!words.empty() && words.back() == 0) words.pop_back();
}

}  // namespace

// ---- BigInteger ----

// GMP's conversions: schoolbook division by 10^9 per chunk is quadratic, and
// a hostile file can hold a number of millions of digits.
std::string BigIntegerValue::ToDecimal() const {
    // Returning before the sign is looked at means zero never prints as "-0".
    if (magnitude.empty()) return "0";
    mpz_class m;
    // The -1 says the least significant word comes first, and the 0 after the word size selects
    // native byte order within a word. Words {0, 1} therefore import as 4294967296.
    mpz_import(m.get_mpz_t(), magnitude.size(), -1, sizeof(uint32_t), 0, 0, magnitude.data());
    std::string s = m.get_str(10);
    if (negative) s.insert(s.begin(), '-');
    return s;
}

// Accepts an optional minus followed by at least one digit; a plus sign or spaces are refused.
// Leading zeros are fine, and "-0" gives plain zero. Failure is std::invalid_argument, not
// FormatError, since the text need not come from a stream.
BigIntegerValue BigIntegerValue::FromDecimal(std::string_view text) {
    BigIntegerValue r;
    size_t i = 0;
    if (!text.empty() && text[0] == '-') {
        r.negative = true;
        i = 1;
    }
    const std::string_view digits = text.substr(i);
    const auto bad = [&] {
        return std::invalid_argument("not a decimal integer: \"" + engine::log::Untrusted(text) + "\"");
    };
    if (digits.empty()) throw bad();
    // GMP's own parser skips white space and takes a minus sign, so without this check "1 2" or
    // "--5" would be accepted.
    for (const char c : digits)
        if (c < '0' || c > '9') throw bad();
    mpz_class m;
    if (m.set_str(std::string(digits), 10) != 0) throw bad();
    if (m != 0) {
        // Bits rounded up to whole words: 2^32 has 33 bits, and (33 + 31) / 32 gives 2 words. The
        // buffer must be large enough beforehand because mpz_export writes without a bound; count
        // then tells how many words it produced.
        r.magnitude.resize((mpz_sizeinbase(m.get_mpz_t(), 2) + 31) / 32);
        size_t count = 0;
        mpz_export(r.magnitude.data(), &count, -1, sizeof(uint32_t), 0, 0, m.get_mpz_t());
        r.magnitude.resize(count);
    }
    Trim(r.magnitude);
    if (r.magnitude.empty()) r.negative = false;
    return r;
}

BigIntegerValue BigIntegerValue::FromInt64(int64_t v) {
    BigIntegerValue r;
    r.negative = v < 0;
    // The negation is done in unsigned arithmetic because the smallest int64_t has no positive
    // counterpart. It yields 2^63 here, stored as words {0, 0x80000000}.
    uint64_t m = r.negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    while (m) {
        r.magnitude.push_back(static_cast<uint32_t>(m));
        m >>= 32;
    }
    return r;
}

// Small values live in _sign alone with _bits null: -5 is stored as _sign -5. Anything larger puts
// its magnitude in _bits and only 1 or -1 in _sign. A magnitude of exactly 2^31 already takes the
// long form, even when negative, so -2^31 becomes _sign -1 with _bits {0x80000000}.
std::shared_ptr<ClassObject> MakeBigInteger(const BigIntegerValue& value) {
    std::vector<uint32_t> words = value.magnitude;
    // Must come before the size test below, otherwise {5, 0} would count as two words and be
    // written in the long form.
    Trim(words);
    auto obj = MakeClass(std::string(kBigIntegerClass), std::string(kNumericsLibrary), true);
    int32_t sign = 0;
    Value bits = std::monostate{};
    if (words.size() == 1 && words[0] <= 0x7fffffffu) {
        sign = value.negative ? -static_cast<int32_t>(words[0]) : static_cast<int32_t>(words[0]);
    } else if (!words.empty()) {
        sign = value.negative ? -1 : 1;
        std::vector<Value> items(words.begin(), words.end());
        bits = ObjectPtr(MakeArray(MemberType::OfPrimitive(PrimitiveType::UInt32), std::move(items)));
    }
    obj->Add("_sign", MemberType::OfPrimitive(PrimitiveType::Int32), sign);
    obj->Add("_bits", MemberType::OfPrimitiveArray(PrimitiveType::UInt32), std::move(bits));
    return obj;
}

BigIntegerValue ReadBigInteger(const ClassObject& record) {
    const int32_t sign = RequiredInt(record, "_sign");
    const Value& bits = Required(record, "_bits");
    BigIntegerValue r;
    // Without words, _sign is the number itself, not just its sign.
    if (IsNull(bits)) {
        r = BigIntegerValue::FromInt64(sign);
        return r;
    }
    const ArrayObject* a = AsArray(bits);
    if (!a) Bad("BigInteger._bits is not an array");
    // Next to a words array _sign carries only the direction, so any other value, 0 included,
    // contradicts the array.
    if (sign != 1 && sign != -1) Bad("BigInteger with words has sign " + std::to_string(sign));
    r.negative = sign < 0;
    r.magnitude.reserve(a->items.size());
    for (const auto& v : a->items) {
        const auto* w = std::get_if<uint32_t>(&v);
        if (!w) Bad("BigInteger._bits holds a value that is not a UInt32");
        r.magnitude.push_back(*w);
    }
    // Words that are all zero are accepted and read as zero, which then drops its sign. A small
    // value in the long form is accepted too.
    Trim(r.magnitude);
    if (r.magnitude.empty()) r.negative = false;
    return r;
}

// ---- List<T> ----

std::shared_ptr<ClassObject> MakeList(const TypeRef& element, std::vector<Value> items, int32_t capacity,
                                      int32_t version) {
    // Taken before the resize below, which adds filler that must not count as entries. Three items
    // with capacity 4 give an array of four, the last one a zero or null, and _size 3.
    const auto size = static_cast<int32_t>(items.size());
    // A capacity below the item count, negative ones included, is raised to it, so the resize
    // never cuts off items. A negative version likewise stands for "use the item count".
    if (capacity < size) capacity = size;
    if (version < 0) version = size;
    items.resize(static_cast<size_t>(capacity), ZeroOf(element));
    return MakeListWithItems(element, MakeTypedArray(element, std::move(items)), size, version);
}

// Stores the array and size as given without comparing them; the caller must keep size within the
// array. A null array is written as a null _items, which ViewList accepts only with size 0.
std::shared_ptr<ClassObject> MakeListWithItems(const TypeRef& element, std::shared_ptr<ArrayObject> itemsArray,
                                               int32_t size, int32_t version) {
    auto obj = MakeClass(ListClassName(element), "", false);
    obj->Add("_items", element.ArrayMember(),
             itemsArray ? Value(ObjectPtr(std::move(itemsArray))) : Value(std::monostate{}));
    obj->Add("_size", MemberType::OfPrimitive(PrimitiveType::Int32), size);
    obj->Add("_version", MemberType::OfPrimitive(PrimitiveType::Int32), version);
    return obj;
}

// The view borrows the record's items, so it is valid only while that array lives and is not
// resized. ReadList copies them out for callers that need to keep them.
ListView ViewList(const ClassObject& record) {
    ListView r;
    const int32_t size = RequiredInt(record, "_size");
    r.version = RequiredInt(record, "_version");
    const Value& items = Required(record, "_items");
    if (IsNull(items)) {
        if (size != 0) Bad("list with " + std::to_string(size) + " entries has no items array");
        return r;
    }
    const ArrayObject* a = AsArray(items);
    if (!a) Bad("list _items is not an array");
    // Slots beyond the size are spare capacity: an array of four with size 3 gives a view of three
    // items and capacity 4.
    if (size < 0 || static_cast<size_t>(size) > a->items.size())
        Bad("list size " + std::to_string(size) + " outside its items array of " + std::to_string(a->items.size()));
    r.capacity = static_cast<int32_t>(a->items.size());
    r.items = std::span<const Value>(a->items.data(), static_cast<size_t>(size));
    return r;
}

ListValue ReadList(const ClassObject& record) {
    const ListView view = ViewList(record);
    return ListValue{std::vector<Value>(view.items.begin(), view.items.end()), view.capacity, view.version};
}

// ---- Dictionary<K,V> ----

namespace {

// Trial division by odd numbers up to the square root; the 64-bit type keeps d * d from
// overflowing for the 32-bit range searched by GetPrime.
bool IsPrime(int64_t n) {
    if (n < 2) return false;
    if (n % 2 == 0) return n == 2;
    for (int64_t d = 3; d * d <= n; d += 2)
        if (n % d == 0) return false;
    return true;
}

// The runtime's bucket sizes: a table of primes, then primes found by search.
int64_t GetPrime(int64_t min) {
    // The scan returns the first entry that is large enough, so the table must stay in ascending
    // order. It leaves out many primes on purpose of spacing: asking for 12 gives 17, not 13.
    static constexpr std::array<int64_t, 72> kPrimes = {
        3,      7,       11,      17,      23,      29,      37,      47,      59,      71,      89,      107,
        131,    163,     197,     239,     293,     353,     431,     521,     631,     761,     919,     1103,
        1327,   1597,    1931,    2333,    2801,    3371,    4049,    4861,    5839,    7013,    8419,    10103,
        12143,  14591,   17519,   21023,   25229,   30293,   36353,   43627,   52361,   62851,   75431,   90523,
        108631, 130363,  156437,  187751,  225307,  270371,  324449,  389357,  467237,  560689,  672827,  807403,
        968897, 1162687, 1395263, 1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};
    for (int64_t p : kPrimes)
        if (p >= min) return p;
    // Reached only above the last table entry. Setting the low bit starts the search at an odd
    // number, and primes that are one more than a multiple of 101 are passed over.
    for (int64_t i = min | 1; i < INT32_MAX; i += 2)
        if (IsPrime(i) && (i - 1) % 101 != 0) return i;
    return min;
}

}  // namespace

// Replays growth from 3 buckets instead of taking the nearest prime for the count, moving on only
// when the entries no longer fit: 3, 7, 17, 37 and so on. Seven entries stay at 7, while eight
// give 17, although GetPrime(8) alone would be 11.
int32_t DictionaryHashSize(size_t entryCount) {
    if (entryCount == 0) return 0;
    int64_t size = 3;
    while (static_cast<int64_t>(entryCount) > size) size = GetPrime(2 * size);
    return static_cast<int32_t>(size);
}

std::shared_ptr<ClassObject> MakeComparer(const TypeRef& key) { return MakeClass(ComparerClassName(key), "", false); }

std::shared_ptr<ClassObject> MakeDictionary(const TypeRef& key, const TypeRef& value, KeyValueList pairs,
                                            std::shared_ptr<ClassObject> comparer, int32_t version) {
    if (!comparer) comparer = MakeComparer(key);
    if (version < 0) version = static_cast<int32_t>(pairs.size());
    auto obj = MakeClass(DictionaryClassName(key, value), "", false);
    obj->Add("Version", MemberType::OfPrimitive(PrimitiveType::Int32), version);
    // The member is declared under the comparer's own class name, so a supplied comparer keeps its
    // type. The pointer is copied, not moved, because argument order is unspecified and a move
    // could empty it before className is read.
    obj->Add("Comparer", MemberType::OfSystemClass(comparer->className), ObjectPtr(comparer));
    obj->Add("HashSize", MemberType::OfPrimitive(PrimitiveType::Int32), DictionaryHashSize(pairs.size()));
    // An empty dictionary gets no KeyValuePairs member at all, together with a HashSize of 0.
    // ReadDictionary treats an absent member and a null one alike.
    if (!pairs.empty()) {
        const std::string pairName = KeyValuePairClassName(key, value);
        std::vector<Value> items;
        items.reserve(pairs.size());
        // Keys and values are moved out of the by-value pairs, so anything that needs them intact
        // must run before this loop.
        for (auto& [k, v] : pairs) {
            auto kv = MakeClass(pairName, "", true);
            kv->Add("key", key.AsMember(), std::move(k));
            kv->Add("value", value.AsMember(), std::move(v));
            items.emplace_back(ObjectPtr(std::move(kv)));
        }
        auto array = MakeArray(MemberType::OfSystemClass(pairName), std::move(items));
        obj->Add("KeyValuePairs", MemberType::OfSystemClass(pairName + "[]"), ObjectPtr(std::move(array)));
    }
    return obj;
}

// Pairs are returned in stored order and equal keys are not merged. Version and HashSize are
// required even when there are no pairs.
DictionaryValue ReadDictionary(const ClassObject& record) {
    DictionaryValue r;
    r.version = RequiredInt(record, "Version");
    r.hashSize = RequiredInt(record, "HashSize");
    const Value* pairs = record.Get("KeyValuePairs");
    if (!pairs || IsNull(*pairs)) return r;
    const ArrayObject* a = AsArray(*pairs);
    if (!a) Bad("dictionary KeyValuePairs is not an array");
    r.pairs.reserve(a->items.size());
    for (const auto& item : a->items) {
        const ClassObject* kv = AsClass(item);
        if (!kv) Bad("dictionary entry is not a key/value pair");
        r.pairs.emplace_back(Required(*kv, "key"), Required(*kv, "value"));
    }
    return r;
}

}  // namespace nrbf
