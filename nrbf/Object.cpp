// Object graph helpers: member lookup, typed access and builders.
#include "nrbf/Object.h"

namespace nrbf {

// Accepts 1 to 18 except 4, which has no enumerator. Check a raw byte here before casting it to
// PrimitiveType; the switches over that enum rely on it.
bool IsValidPrimitiveType(uint8_t code) { return code >= 1 && code <= 18 && code != 4; }

// An empty text leaves m_text null, so it costs no allocation and every empty Name has the same
// null identity().
Name::Name(std::string text) {
    if (!text.empty()) m_text = std::make_shared<const std::string>(std::move(text));
}

// The function-local static is built on first use and lives until exit, so str() can hand out a
// reference even when m_text is null.
const std::string& Name::Empty() {
    static const std::string empty;
    return empty;
}

std::string_view PrimitiveTypeName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean: return "System.Boolean";
        case PrimitiveType::Byte: return "System.Byte";
        case PrimitiveType::Char: return "System.Char";
        case PrimitiveType::Decimal: return "System.Decimal";
        case PrimitiveType::Double: return "System.Double";
        case PrimitiveType::Int16: return "System.Int16";
        case PrimitiveType::Int32: return "System.Int32";
        case PrimitiveType::Int64: return "System.Int64";
        case PrimitiveType::SByte: return "System.SByte";
        case PrimitiveType::Single: return "System.Single";
        case PrimitiveType::TimeSpan: return "System.TimeSpan";
        case PrimitiveType::DateTime: return "System.DateTime";
        case PrimitiveType::UInt16: return "System.UInt16";
        case PrimitiveType::UInt32: return "System.UInt32";
        case PrimitiveType::UInt64: return "System.UInt64";
        case PrimitiveType::Null: return "System.Object";
        case PrimitiveType::String: return "System.String";
    }
    return "System.Object";
}

// Linear search in member order. With duplicate names the first one wins. The pointer is good only
// until members grows or is cleared.
Member* ClassObject::Find(std::string_view memberName) {
    for (auto& m : members)
        if (m.name == memberName) return &m;
    return nullptr;
}

const Member* ClassObject::Find(std::string_view memberName) const {
    for (const auto& m : members)
        if (m.name == memberName) return &m;
    return nullptr;
}

const Value* ClassObject::Get(std::string_view memberName) const {
    const Member* m = Find(memberName);
    return m ? &m->value : nullptr;
}

// Appends without looking for an existing member of that name. The returned reference dangles once
// a later Add makes the vector reallocate.
Member& ClassObject::Add(Name memberName, MemberType type, Value value) {
    members.push_back(Member{std::move(memberName), std::move(type), std::move(value)});
    return members.back();
}

namespace {
// Gives null for a primitive, a null value or an object of another kind. The kind tag stands in
// for dynamic_cast, so T and kind must name the same class.
template <class T>
const T* As(const Value& v, ObjectKind kind) {
    const auto* p = std::get_if<ObjectPtr>(&v);
    if (!p || !*p || (*p)->kind() != kind) return nullptr;
    return static_cast<const T*>(p->get());
}
}  // namespace

const StringObject* AsString(const Value& v) { return As<StringObject>(v, ObjectKind::String); }
const ClassObject* AsClass(const Value& v) { return As<ClassObject>(v, ObjectKind::Class); }
const ArrayObject* AsArray(const Value& v) { return As<ArrayObject>(v, ObjectKind::Array); }

// Unlike AsClass, the result shares ownership, so it stays usable after the Value it came from is
// overwritten.
std::shared_ptr<ClassObject> AsClassPtr(const Value& v) {
    const auto* p = std::get_if<ObjectPtr>(&v);
    if (!p || !*p || (*p)->kind() != ObjectKind::Class) return nullptr;
    return std::static_pointer_cast<ClassObject>(*p);
}

std::shared_ptr<StringObject> MakeString(std::string value) { return std::make_shared<StringObject>(std::move(value)); }

std::shared_ptr<ClassObject> MakeClass(Name className, Name library, bool valueType) {
    return std::make_shared<ClassObject>(std::move(className), std::move(library), valueType);
}

// Three Int32 items give a SinglePrimitive record with lengths {3}; items of a class type, or
// arrays as items, fall to the Binary record.
std::shared_ptr<ArrayObject> MakeArray(MemberType itemType, std::vector<Value> items) {
    auto a = std::make_shared<ArrayObject>();
    switch (itemType.binaryType) {
        case BinaryType::Primitive: a->record = ArrayRecord::SinglePrimitive; break;
        case BinaryType::String: a->record = ArrayRecord::SingleString; break;
        case BinaryType::Object: a->record = ArrayRecord::SingleObject; break;
        default: a->record = ArrayRecord::Binary; break;
    }
    a->itemType = std::move(itemType);
    // The size has to be taken before the next line moves items away.
    a->lengths = {static_cast<int32_t>(items.size())};
    a->items = std::move(items);
    return a;
}

}  // namespace nrbf
