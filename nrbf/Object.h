// The in-memory object graph of an MS-NRBF stream: primitive values, string
// objects, class records (with their member names and types) and arrays.
// Objects are shared by pointer, so a graph keeps the identity of objects that
// the stream reaches twice; the writer emits them once and refers back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace nrbf {

// How a primitive value is encoded (one byte in the stream).
enum class PrimitiveType : uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

// How a member's value is written (one byte per member in class metadata).
enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

bool IsValidPrimitiveType(uint8_t code);
std::string_view PrimitiveTypeName(PrimitiveType type);  // "System.Int32", ...

// Primitive kinds that have no natural C++ value type of their own.
struct Char {
    std::string utf8;
    friend bool operator==(const Char&, const Char&) = default;
};
struct Decimal {
    std::string text;
    friend bool operator==(const Decimal&, const Decimal&) = default;
};
struct TimeSpan {
    int64_t ticks = 0;
    friend bool operator==(const TimeSpan&, const TimeSpan&) = default;
};
struct DateTime {
    uint64_t raw = 0;  // ticks with the kind in the top two bits
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

class Object;
using ObjectPtr = std::shared_ptr<Object>;

// A member value or array item. std::monostate is null; an ObjectPtr held in a
// Value is never empty.
using Value = std::variant<std::monostate, bool, uint8_t, int8_t, int16_t, uint16_t, int32_t, uint32_t, int64_t,
                           uint64_t, float, double, Char, Decimal, TimeSpan, DateTime, ObjectPtr>;

inline bool IsNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

// The declared type of a member (or of an array's items).
struct MemberType {
    BinaryType binaryType = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Null;  // Primitive and PrimitiveArray
    std::string className;                          // SystemClass and Class
    std::string library;                            // Class: the library's full name

    static MemberType OfPrimitive(PrimitiveType p) { return {BinaryType::Primitive, p, {}, {}}; }
    static MemberType OfString() { return {BinaryType::String, PrimitiveType::Null, {}, {}}; }
    static MemberType OfObject() { return {BinaryType::Object, PrimitiveType::Null, {}, {}}; }
    static MemberType OfSystemClass(std::string name) { return {BinaryType::SystemClass, PrimitiveType::Null, std::move(name), {}}; }
    static MemberType OfClass(std::string name, std::string lib) {
        return {BinaryType::Class, PrimitiveType::Null, std::move(name), std::move(lib)};
    }
    static MemberType OfObjectArray() { return {BinaryType::ObjectArray, PrimitiveType::Null, {}, {}}; }
    static MemberType OfStringArray() { return {BinaryType::StringArray, PrimitiveType::Null, {}, {}}; }
    static MemberType OfPrimitiveArray(PrimitiveType p) { return {BinaryType::PrimitiveArray, p, {}, {}}; }

    friend bool operator==(const MemberType&, const MemberType&) = default;
};

enum class ObjectKind { String, Class, Array };

class Object {
public:
    virtual ~Object() = default;
    ObjectKind kind() const { return m_kind; }

protected:
    explicit Object(ObjectKind k) : m_kind(k) {}

private:
    ObjectKind m_kind;
};

class StringObject : public Object {
public:
    explicit StringObject(std::string v = {}) : Object(ObjectKind::String), value(std::move(v)) {}
    std::string value;
};

struct Member {
    std::string name;
    MemberType type;
    Value value;
};

class ClassObject : public Object {
public:
    ClassObject() : Object(ObjectKind::Class) {}
    ClassObject(std::string name, std::string lib, bool isValueType = false)
        : Object(ObjectKind::Class), className(std::move(name)), library(std::move(lib)), valueType(isValueType) {}

    std::string className;  // full name, namespace and enclosing classes included
    std::string library;    // full library name; empty for the core library's system classes
    // Value types (structs) are written inline where they are used and are
    // never shared; class instances are written once and referenced.
    bool valueType = false;
    std::vector<Member> members;

    bool IsSystemClass() const { return library.empty(); }
    Member* Find(std::string_view memberName);
    const Member* Find(std::string_view memberName) const;
    // The member's value, or nullptr when the record has no such member.
    const Value* Get(std::string_view memberName) const;
    Member& Add(std::string memberName, MemberType type, Value value);
};

// Which array record the array is written as.
enum class ArrayRecord : uint8_t {
    SinglePrimitive,  // one-dimensional array of a primitive type
    SingleObject,     // object[]
    SingleString,     // string[]
    Binary,           // any other array (class items, several dimensions, lower bounds)
};

// Array kinds of the general array record.
enum class BinaryArrayType : uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

class ArrayObject : public Object {
public:
    ArrayObject() : Object(ObjectKind::Array) {}

    ArrayRecord record = ArrayRecord::SingleObject;
    BinaryArrayType arrayType = BinaryArrayType::Single;  // Binary only
    std::vector<int32_t> lengths;                         // one per dimension (one for the single records)
    std::vector<int32_t> lowerBounds;                     // only for the *Offset kinds
    MemberType itemType = MemberType::OfObject();
    std::vector<Value> items;                             // row-major, lengths' product entries
};

// Typed access with a null result when the value is something else.
const StringObject* AsString(const Value& v);
const ClassObject* AsClass(const Value& v);
const ArrayObject* AsArray(const Value& v);
std::shared_ptr<ClassObject> AsClassPtr(const Value& v);

// Builders for the three kinds of object.
std::shared_ptr<StringObject> MakeString(std::string value);
std::shared_ptr<ClassObject> MakeClass(std::string className, std::string library, bool valueType = false);
// A one-dimensional array, written with the record the runtime uses for its
// item type (primitive, string, object or the general record for classes).
std::shared_ptr<ArrayObject> MakeArray(MemberType itemType, std::vector<Value> items);

}  // namespace nrbf
