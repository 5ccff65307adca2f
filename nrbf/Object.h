// The in-memory object graph of an MS-NRBF stream: primitive values, string
// objects, class records (with their member names and types) and arrays.
// Objects are shared by pointer, so a graph keeps the identity of objects that
// the stream reaches twice; the writer emits them once and refers back.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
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

// An immutable text shared by all its copies. Class, member and library names
// repeat in every record of a class, and a file may define thousands of
// records with one long class name: a copy must cost a pointer, not the text.
class Name {
public:
    Name() = default;
    Name(std::string text);
    Name(std::string_view text) : Name(std::string(text)) {}
    Name(const char* text) : Name(std::string(text)) {}

    const std::string& str() const { return m_text ? *m_text : Empty(); }
    operator const std::string&() const { return str(); }
    operator std::string_view() const { return str(); }
    const char* c_str() const { return str().c_str(); }
    size_t size() const { return str().size(); }
    bool empty() const { return str().empty(); }
    // Equal for copies of one Name (texts made apart may still be equal).
    const void* identity() const { return m_text.get(); }

    friend bool operator==(const Name& a, const Name& b) { return a.m_text == b.m_text || a.str() == b.str(); }
    friend bool operator==(const Name& a, const std::string& b) { return a.str() == b; }
    friend bool operator==(const Name& a, std::string_view b) { return a.str() == b; }
    friend bool operator==(const Name& a, const char* b) { return a.str() == b; }
    friend std::string operator+(const Name& a, const std::string& b) { return a.str() + b; }
    friend std::string operator+(const std::string& a, const Name& b) { return a + b.str(); }
    friend std::string operator+(const Name& a, const char* b) { return a.str() + b; }
    friend std::string operator+(const char* a, const Name& b) { return a + b.str(); }
    friend std::string operator+(std::string&& a, const Name& b) { return std::move(a) + b.str(); }
    friend std::ostream& operator<<(std::ostream& os, const Name& n) { return os << n.str(); }

private:
    static const std::string& Empty();
    std::shared_ptr<const std::string> m_text;  // null for the empty text
};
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
    Name className;                                 // SystemClass and Class
    Name library;                                   // Class: the library's full name

    static MemberType OfPrimitive(PrimitiveType p) { return {BinaryType::Primitive, p, {}, {}}; }
    static MemberType OfString() { return {BinaryType::String, PrimitiveType::Null, {}, {}}; }
    static MemberType OfObject() { return {BinaryType::Object, PrimitiveType::Null, {}, {}}; }
    static MemberType OfSystemClass(Name name) {
        return {BinaryType::SystemClass, PrimitiveType::Null, std::move(name), {}};
    }
    static MemberType OfClass(Name name, Name lib) {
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
    Name name;
    MemberType type;
    Value value;
};

class ClassObject : public Object {
public:
    ClassObject() : Object(ObjectKind::Class) {}
    ClassObject(Name name, Name lib, bool isValueType = false)
        : Object(ObjectKind::Class), className(std::move(name)), library(std::move(lib)), valueType(isValueType) {}

    Name className;  // full name, namespace and enclosing classes included
    Name library;    // full library name; empty for the core library's system classes
    // Value types (structs) are written inline where they are used and are
    // never shared; class instances are written once and referenced.
    bool valueType = false;
    std::vector<Member> members;

    bool IsSystemClass() const { return library.empty(); }
    Member* Find(std::string_view memberName);
    const Member* Find(std::string_view memberName) const;
    // The member's value, or nullptr when the record has no such member.
    const Value* Get(std::string_view memberName) const;
    Member& Add(Name memberName, MemberType type, Value value);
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
    std::vector<Value> items;  // row-major, lengths' product entries
};

// Typed access with a null result when the value is something else.
const StringObject* AsString(const Value& v);
const ClassObject* AsClass(const Value& v);
const ArrayObject* AsArray(const Value& v);
std::shared_ptr<ClassObject> AsClassPtr(const Value& v);

// Builders for the three kinds of object.
std::shared_ptr<StringObject> MakeString(std::string value);
std::shared_ptr<ClassObject> MakeClass(Name className, Name library, bool valueType = false);
// A one-dimensional array, written with the record the runtime uses for its
// item type (primitive, string, object or the general record for classes).
std::shared_ptr<ArrayObject> MakeArray(MemberType itemType, std::vector<Value> items);

}  // namespace nrbf
