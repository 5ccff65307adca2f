// The platform types that saved files are built from, with builders and
// readers: the generic list, the generic dictionary (with its comparer and
// key/value pairs), and the arbitrary-precision integer used for money, kept
// here as a sign and 32-bit magnitude words. Also the runtime's naming rules
// for generic and array types.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "nrbf/FormatError.h"
#include "nrbf/Object.h"

namespace nrbf {

inline constexpr std::string_view kCoreLibrary =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
inline constexpr std::string_view kNumericsLibrary =
    "System.Numerics, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
inline constexpr std::string_view kDefaultGameLibrary =
    "TollGame, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::string_view kBigIntegerClass = "System.Numerics.BigInteger";

// A type as needed to name generic instantiations and to declare members.
struct TypeRef {
    enum class Kind { Primitive, String, Class };
    Kind kind = Kind::Primitive;
    PrimitiveType primitive = PrimitiveType::Int32;
    std::string fullName;  // Class: full name ("Game.GameDatas+Farm", "System.Collections.Generic.List`1[[...]]")
    std::string library;   // Class: full library name; empty for system classes

    static TypeRef Of(PrimitiveType p) { return {Kind::Primitive, p, {}, {}}; }
    static TypeRef String() { return {Kind::String, PrimitiveType::String, {}, {}}; }
    static TypeRef Class(std::string name, std::string lib) {
        return {Kind::Class, PrimitiveType::Null, std::move(name), std::move(lib)};
    }
    static TypeRef SystemClass(std::string name) { return {Kind::Class, PrimitiveType::Null, std::move(name), {}}; }

    std::string Name() const;               // "System.Int32", "Game.GameDatas+Farm"
    std::string LibraryName() const;        // the core library for primitives, strings and system classes
    std::string QualifiedArgument() const;  // "[System.Int32, mscorlib, ...]" as inside a generic name
    MemberType AsMember() const;            // how a member of this type is declared
    MemberType ArrayMember() const;         // how a member of type T[] is declared
};

// "Name`N[[A, lib],[B, lib]]"
std::string GenericName(std::string_view genericName, const std::vector<TypeRef>& arguments);
std::string ListClassName(const TypeRef& element);
std::string DictionaryClassName(const TypeRef& key, const TypeRef& value);
std::string KeyValuePairClassName(const TypeRef& key, const TypeRef& value);
std::string ComparerClassName(const TypeRef& key);

// An array of T in the record the runtime uses for T.
std::shared_ptr<ArrayObject> MakeTypedArray(const TypeRef& element, std::vector<Value> items);

// ---- Money: System.Numerics.BigInteger as sign and magnitude ----
struct BigIntegerValue {
    bool negative = false;
    std::vector<uint32_t> magnitude;  // least significant first, no leading zero words; empty = 0

    bool IsZero() const { return magnitude.empty(); }
    std::string ToDecimal() const;
    // Decimal text with an optional '-'; throws std::invalid_argument otherwise.
    static BigIntegerValue FromDecimal(std::string_view text);
    static BigIntegerValue FromInt64(int64_t v);
    friend bool operator==(const BigIntegerValue&, const BigIntegerValue&) = default;
};

// The struct with _sign and _bits: small values live in _sign alone.
std::shared_ptr<ClassObject> MakeBigInteger(const BigIntegerValue& value);
// Throws FormatError (offset 0) when the record is not a well-formed BigInteger.
BigIntegerValue ReadBigInteger(const ClassObject& record);

// ---- List<T> ----
struct ListValue {
    std::vector<Value> items;  // the valid entries (first _size of _items)
    int32_t capacity = 0;      // length of _items
    int32_t version = 0;
};
// capacity below items.size() is raised to it; slots past the entries are
// 0 or null. A shared empty _items array may be passed in for empty lists.
// version < 0 means "number of entries", as for a list filled by adding them.
std::shared_ptr<ClassObject> MakeList(const TypeRef& element, std::vector<Value> items, int32_t capacity,
                                      int32_t version = -1);
std::shared_ptr<ClassObject> MakeListWithItems(const TypeRef& element, std::shared_ptr<ArrayObject> itemsArray,
                                               int32_t size, int32_t version = 0);
// Throws FormatError when the record is not a list (missing members, _size
// outside _items).
ListValue ReadList(const ClassObject& record);
// The same without copying the entries; valid while the record's items array lives.
struct ListView {
    std::span<const Value> items;
    int32_t capacity = 0;
    int32_t version = 0;
};
ListView ViewList(const ClassObject& record);

// ---- Dictionary<K,V> ----
using KeyValueList = std::vector<std::pair<Value, Value>>;
struct DictionaryValue {
    KeyValueList pairs;
    int32_t version = 0;
    int32_t hashSize = 0;
};
// Bucket count the runtime reaches after adding n entries one by one.
int32_t DictionaryHashSize(size_t entryCount);
// comparer: the GenericEqualityComparer object to use (pass the same one to
// dictionaries with the same key type to share it as the runtime does);
// null makes a fresh one. version < 0 means "number of entries".
std::shared_ptr<ClassObject> MakeDictionary(const TypeRef& key, const TypeRef& value, KeyValueList pairs,
                                            std::shared_ptr<ClassObject> comparer = nullptr, int32_t version = -1);
std::shared_ptr<ClassObject> MakeComparer(const TypeRef& key);
// Throws FormatError when the record is not a dictionary.
DictionaryValue ReadDictionary(const ClassObject& record);

}  // namespace nrbf
