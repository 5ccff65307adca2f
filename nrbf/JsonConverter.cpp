// Schema-driven conversion between object graphs and the save tools' JSON.
// Building a graph follows the runtime's habits where they show in the bytes:
// one comparer object per key type, one shared empty items array for lists
// that never held an entry, and equal strings written once.
#include "nrbf/JsonConverter.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <unordered_map>

#include "engine/core/Log.h"

namespace nrbf {

namespace {

// Converts saved object graphs to JSON and back, with a Schema telling which members a record has
// and of what type. ToJsonWalker and FromJsonBuilder mirror each other: Record goes through the
// schema's fields, Field handles one value by its kind, and Elements or a nested Record recurses.
// Both pass along a path for error messages and a depth that Record limits. The walker also spends
// an output budget, while the builder shares strings, empty arrays and comparers within one graph.
// ToJson and FromJson wrap the result in, or take it from, a type and value pair.
constexpr size_t kMaxDepth = 64;
// Marks the extra key that carries a list's capacity beside the list: "items" with five entries
// and room for eight comes with "items#capacity": 8.
constexpr std::string_view kCapacitySuffix = "#capacity";

using Kind = FieldType::Kind;

[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    throw ConvertError((path.empty() ? std::string("root") : path) + ": " + what);
}

// Money is left out: it is held as a record object but behaves as a struct, so its missing value
// is "0" and not null.
bool IsReferenceKind(Kind k) {
    return k == Kind::String || k == Kind::Record || k == Kind::List || k == Kind::Array || k == Kind::Map;
}

// Demands exactly the declared type, with no widening: an Int64 in a member declared Int32 fails.
// The returned pointer looks into v.
template <class T>
const T* Expect(const Value& v, const std::string& path, const char* what) {
    const T* p = std::get_if<T>(&v);
    if (!p) Fail(path, std::string("expected ") + what);
    return p;
}

// JSON has no number for NaN or the infinities, so they become strings, which
// FromJsonBuilder::Real reads back.
Json FloatJson(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    return v;
}

// What one value of the document costs, and a record's member on top of it.
constexpr size_t kValueCost = sizeof(Json);
constexpr size_t kMemberCost = 64;

// Serves one conversion, because the budget in m_left only goes down. An object is written out at
// each place that refers to it, with no memory of earlier visits, so a small graph with shared
// objects can grow large as JSON; the budget bounds that.
class ToJsonWalker {
public:
    ToJsonWalker(const Schema& schema, size_t outputLimit) : m_schema(schema), m_left(outputLimit) {}

    Json Record(const ClassObject& obj, const RecordSchema& rs, const std::string& path, size_t depth) {
        // The root is depth 0, so 65 directly nested records are the limit. A list, array or map
        // in between adds a level of its own: records nested through lists sit at depths 0, 2, 4
        // and so on. The test also keeps a graph that refers back to itself from recursing
        // forever.
        if (depth > kMaxDepth) Fail(path, "records nested too deeply");
        // Charged before anything is built. If a Json takes 16 bytes, a record with 10 fields
        // costs 10 * (16 + 64) = 800; texts and elements are charged on top.
        Spend(rs.fields.size() * (kValueCost + kMemberCost), path);
        Json out = Json::object();
        for (const auto& field : rs.fields) {
            const std::string fieldPath = path.empty() ? field.name : path + "." + field.name;
            const Value* v = obj.Get(field.name);
            if (!v) {
                out[field.name] = Missing(field.type);
                continue;
            }
            int32_t capacity = -1;
            out[field.name] = Field(field.type, *v, fieldPath, depth, &capacity);
            // Capacity stays -1 unless Field met a list. It is written only when it differs from
            // the entry count, since the builder assumes the count when the key is absent.
            if (capacity >= 0 && out[field.name].is_array() && static_cast<size_t>(capacity) != out[field.name].size())
                out[field.name + std::string(kCapacitySuffix)] = capacity;
        }
        return out;
    }

private:
    void Spend(size_t bytes, const std::string& path) {
        // Compared before subtracting, so the unsigned remainder cannot wrap. With 100 left, a
        // request for 100 leaves 0, while 101 fails.
        if (bytes > m_left) Fail(path, "the record expands past the output limit");
        m_left -= bytes;
    }

    static Json Missing(const FieldType& t) {
        switch (t.kind) {
            case Kind::Bool: return false;
            case Kind::Float:
            case Kind::Double: return 0.0;
            case Kind::Money: return "0";
            default: break;
        }
        if (IsReferenceKind(t.kind)) return nullptr;
        return 0;
    }

    const RecordSchema& RecordOf(const FieldType& t, const std::string& path) {
        const RecordSchema* rs = m_schema.Find(t.record);
        if (!rs) Fail(path, "record definition " + t.record + " is missing");
        return *rs;
    }

    // Booleans and numbers are handled before the null test, so a null stored in such a member is
    // an error, whereas an absent member gets a default. Only the List case sets capacity; callers
    // start it at -1.
    Json Field(const FieldType& t, const Value& v, const std::string& path, size_t depth, int32_t* capacity) {
        switch (t.kind) {
            case Kind::Bool: return *Expect<bool>(v, path, "a Boolean");
            case Kind::Int32: return *Expect<int32_t>(v, path, "an Int32");
            case Kind::UInt32: return *Expect<uint32_t>(v, path, "a UInt32");
            case Kind::Int64: return *Expect<int64_t>(v, path, "an Int64");
            case Kind::UInt64: return *Expect<uint64_t>(v, path, "a UInt64");
            case Kind::Float: {
                const float f = *Expect<float>(v, path, "a Single");
                if (!std::isfinite(f)) return FloatJson(f);
                // Goes through the shortest text that identifies the float, so the JSON number is
                // short too: 0.1f comes out as 0.1, where a direct conversion would give
                // 0.10000000149011612.
                return std::strtod(JsonConverter::FormatFloat(f).c_str(), nullptr);
            }
            case Kind::Double: return FloatJson(*Expect<double>(v, path, "a Double"));
            default: break;
        }
        // A struct member cannot be null; the runtime reads a null there as
        // the struct's default, which for money is 0.
        if (IsNull(v)) return t.kind == Kind::Money ? Json("0") : Json(nullptr);
        switch (t.kind) {
            case Kind::String: {
                const StringObject* s = AsString(v);
                if (!s) Fail(path, "expected a string");
                Spend(s->value.size(), path);
                return s->value;
            }
            case Kind::Money: {
                const ClassObject* c = AsClass(v);
                if (!c) Fail(path, "expected a BigInteger record");
                try {
                    const BigIntegerValue money = ReadBigInteger(*c);
                    // Under ten digits per 32-bit word; checked before the conversion.
                    Spend(money.magnitude.size() * 10 + 2, path);
                    // Three words were charged 3 * 10 + 2 = 32 characters; the largest such number
                    // has 29 digits, plus a possible sign.
                    return money.ToDecimal();
                } catch (const FormatError& e) {
                    Fail(path, e.reason());
                }
            }
            case Kind::Record: {
                const ClassObject* c = AsClass(v);
                if (!c) Fail(path, "expected a " + t.record + " record");
                return Record(*c, RecordOf(t, path), path, depth + 1);
            }
            case Kind::List: {
                const ClassObject* c = AsClass(v);
                if (!c) Fail(path, "expected a list record");
                ListView list;
                try {
                    list = ViewList(*c);
                } catch (const FormatError& e) {
                    Fail(path, e.reason());
                }
                *capacity = list.capacity;
                return Elements(*t.element, list.items, path, depth);
            }
            case Kind::Array: {
                const ArrayObject* a = AsArray(v);
                if (!a) Fail(path, "expected an array");
                return Elements(*t.element, a->items, path, depth);
            }
            // Written as an array of [key, value] pairs, because JSON object keys can only be
            // strings while a key here has a field type of its own.
            case Kind::Map: {
                const ClassObject* c = AsClass(v);
                if (!c) Fail(path, "expected a dictionary record");
                DictionaryValue d;
                try {
                    d = ReadDictionary(*c);
                } catch (const FormatError& e) {
                    Fail(path, e.reason());
                }
                // Three values per pair: the pair's array, the key and the value. Ten pairs of
                // 16-byte values cost 480.
                Spend(d.pairs.size() * 3 * kValueCost, path);
                Json out = Json::array();
                for (size_t i = 0; i < d.pairs.size(); ++i) {
                    const std::string p = path + "[" + std::to_string(i) + "]";
                    int32_t unused = -1;
                    out.push_back(Json::array({Field(*t.key, d.pairs[i].first, p + ".key", depth + 1, &unused),
                                               Field(*t.value, d.pairs[i].second, p + ".value", depth + 1, &unused)}));
                }
                return out;
            }
            default: break;
        }
        Fail(path, "unsupported member type");
    }

    Json Elements(const FieldType& element, std::span<const Value> items, const std::string& path, size_t depth) {
        // Comes before the reserve, so an element count past the budget is refused without
        // allocating for it.
        Spend(items.size() * kValueCost, path);
        Json out = Json::array();
        out.get_ref<Json::array_t&>().reserve(items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            // A list inside a list has no member name to attach a capacity key to, so its capacity
            // is not written and the rebuilt list gets its entry count.
            int32_t unused = -1;
            out.push_back(Field(element, items[i], path + "[" + std::to_string(i) + "]", depth + 1, &unused));
        }
        return out;
    }

    const Schema& m_schema;
    size_t m_left;
};

// Builds one graph. The three maps last as long as the builder, so objects are shared inside that
// graph but not between two calls of FromJson. Schema and library are held by reference and have
// to outlive it.
class FromJsonBuilder {
public:
    FromJsonBuilder(const Schema& schema, const std::string& library) : m_schema(schema), m_library(library) {}

    std::shared_ptr<ClassObject> Record(const RecordSchema& rs, const Json& j, const std::string& path, size_t depth) {
        if (depth > kMaxDepth) Fail(path, "records nested too deeply");
        if (!j.is_object()) Fail(path, "expected an object for " + rs.className);
        for (auto it = j.begin(); it != j.end(); ++it) {
            std::string key = it.key();
            // The suffix is cut off before the lookup, so "items#capacity" is known whenever
            // "items" is. A key that is nothing but the suffix is looked up as it stands.
            if (key.size() > kCapacitySuffix.size() && key.ends_with(kCapacitySuffix))
                key.resize(key.size() - kCapacitySuffix.size());
            bool known = false;
            for (const auto& f : rs.fields) known = known || f.name == key;
            if (!known) Fail(path, "unknown member \"" + engine::log::Untrusted(it.key()) + "\" of " + rs.className);
        }
        auto obj = MakeClass(rs.className, m_library, rs.valueType);
        for (const auto& field : rs.fields) {
            const std::string fieldPath = path.empty() ? field.name : path + "." + field.name;
            // Gives fj something to refer to when the member is absent, so an absent member and an
            // explicit null lead to the same result.
            static const Json kNull;
            const auto it = j.find(field.name);
            const Json& fj = it == j.end() ? kNull : *it;
            int32_t capacity = -1;
            const auto capIt = j.find(field.name + std::string(kCapacitySuffix));
            if (capIt != j.end()) {
                if (field.type.kind != Kind::List) Fail(fieldPath, "only lists have a capacity");
                // An unsigned number above the int64_t range reads as negative here and is refused
                // too, so the conversion to int32_t below fits.
                if (!capIt->is_number_integer() || capIt->get<int64_t>() < 0 || capIt->get<int64_t>() > INT32_MAX)
                    Fail(fieldPath, "capacity must be a non-negative integer");
                capacity = capIt->get<int32_t>();
            }
            // Members are added in schema order, whatever the order of the keys in the JSON, so
            // key order does not change the layout of the object.
            obj->Add(field.name, Declared(field.type), Field(field.type, fj, fieldPath, depth, capacity));
        }
        return obj;
    }

    // Works from the inside out: the class name of a list or dictionary contains the names of its
    // element, key or value types, so nested types recurse.
    TypeRef Ref(const FieldType& t) {
        switch (t.kind) {
            case Kind::Bool: return TypeRef::Of(PrimitiveType::Boolean);
            case Kind::Int32: return TypeRef::Of(PrimitiveType::Int32);
            case Kind::UInt32: return TypeRef::Of(PrimitiveType::UInt32);
            case Kind::Int64: return TypeRef::Of(PrimitiveType::Int64);
            case Kind::UInt64: return TypeRef::Of(PrimitiveType::UInt64);
            case Kind::Float: return TypeRef::Of(PrimitiveType::Single);
            case Kind::Double: return TypeRef::Of(PrimitiveType::Double);
            case Kind::String: return TypeRef::String();
            case Kind::Money: return TypeRef::Class(std::string(kBigIntegerClass), std::string(kNumericsLibrary));
            case Kind::Record: return TypeRef::Class(RecordOf(t, "").className, m_library);
            case Kind::List: return TypeRef::SystemClass(ListClassName(Ref(*t.element)));
            case Kind::Map: return TypeRef::SystemClass(DictionaryClassName(Ref(*t.key), Ref(*t.value)));
            case Kind::Array: {
                const MemberType m = Ref(*t.element).ArrayMember();
                return m.binaryType == BinaryType::Class ? TypeRef::Class(m.className, m.library)
                                                         : TypeRef::SystemClass(Ref(*t.element).Name() + "[]");
            }
        }
        return TypeRef::Of(PrimitiveType::Int32);
    }

private:
    // A member that holds an array is declared through its element type, whereas Ref describes an
    // array as a type in its own right, for use as an element or type argument.
    MemberType Declared(const FieldType& t) {
        if (t.kind == Kind::Array) return Ref(*t.element).ArrayMember();
        return Ref(t).AsMember();
    }

    const RecordSchema& RecordOf(const FieldType& t, const std::string& path) {
        const RecordSchema* rs = m_schema.Find(t.record);
        if (!rs) Fail(path, "record definition " + t.record + " is missing");
        return *rs;
    }

    template <class T>
    static T Integer(const Json& j, const std::string& path) {
        if (j.is_null()) return T{0};
        if (!j.is_number_integer()) Fail(path, "expected an integer");
        // Compared as uint64_t, where the maximum of each integer type used here fits: 3000000000
        // is refused for Int32 and accepted for UInt32.
        if (j.is_number_unsigned()) {
            const auto u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) Fail(path, "integer out of range");
            return static_cast<T>(u);
        }
        const auto s = j.get<int64_t>();
        if constexpr (std::is_signed_v<T>) {
            if (s < std::numeric_limits<T>::min() || s > std::numeric_limits<T>::max())
                Fail(path, "integer out of range");
        } else {
            if (s < 0) Fail(path, "integer out of range");
        }
        return static_cast<T>(s);
    }

    // Whole numbers are accepted too, so 3 reads as 3.0. Apart from the three strings that
    // FloatJson produces, text is refused, even "1.5".
    static double Real(const Json& j, const std::string& path) {
        if (j.is_null()) return 0.0;
        if (j.is_number()) return j.get<double>();
        if (j.is_string()) {
            const auto& s = j.get_ref<const std::string&>();
            if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();
            if (s == "Infinity") return std::numeric_limits<double>::infinity();
            if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
        }
        Fail(path, "expected a number");
    }

    // Equal texts give the same object: "gold" in two members is one string object with two
    // references. Map keys and list entries pass through here as well.
    ObjectPtr String(const std::string& s) {
        auto it = m_strings.find(s);
        if (it != m_strings.end()) return it->second;
        ObjectPtr obj = MakeString(s);
        m_strings.emplace(s, obj);
        return obj;
    }

    // The two switches differ in how they treat null: Booleans, numbers and money turn it into a
    // default value, while the kinds after them become an empty reference. Capacity matters only
    // to a list and is -1 when none was given.
    Value Field(const FieldType& t, const Json& j, const std::string& path, size_t depth, int32_t capacity) {
        switch (t.kind) {
            case Kind::Bool:
                if (j.is_null()) return false;
                if (!j.is_boolean()) Fail(path, "expected true or false");
                return j.get<bool>();
            case Kind::Int32: return Integer<int32_t>(j, path);
            case Kind::UInt32: return Integer<uint32_t>(j, path);
            case Kind::Int64: return Integer<int64_t>(j, path);
            case Kind::UInt64: return Integer<uint64_t>(j, path);
            case Kind::Float: return static_cast<float>(Real(j, path));
            case Kind::Double: return Real(j, path);
            // Money becomes a BigInteger object even for null, where the default-constructed value
            // is used. Only strings and integers are accepted, so a number such as 1.5 is refused.
            case Kind::Money: {
                BigIntegerValue money;
                if (j.is_string()) {
                    try {
                        money = BigIntegerValue::FromDecimal(j.get_ref<const std::string&>());
                    } catch (const std::invalid_argument& e) {
                        Fail(path, e.what());
                    }
                } else if (j.is_number_integer()) {
                    // Unsigned numbers go through their decimal text because FromInt64 cannot take
                    // the upper half of their range: 9223372036854775808 is one more than int64_t
                    // holds.
                    money = j.is_number_unsigned() ? BigIntegerValue::FromDecimal(std::to_string(j.get<uint64_t>()))
                                                   : BigIntegerValue::FromInt64(j.get<int64_t>());
                } else if (!j.is_null()) {
                    Fail(path, "expected money as a decimal string");
                }
                return ObjectPtr(MakeBigInteger(money));
            }
            default: break;
        }
        if (j.is_null()) return std::monostate{};
        switch (t.kind) {
            case Kind::String:
                if (!j.is_string()) Fail(path, "expected a string");
                return String(j.get<std::string>());
            case Kind::Record: return ObjectPtr(Record(RecordOf(t, path), j, path, depth + 1));
            case Kind::List: {
                std::vector<Value> items = Elements(*t.element, j, path, depth);
                const TypeRef element = Ref(*t.element);
                // Taken now because items is moved away when the list is made.
                const auto size = static_cast<int32_t>(items.size());
                if (capacity >= 0 && capacity < size) Fail(path, "capacity below the number of entries");
                const int32_t cap = capacity >= 0 ? capacity : size;
                // Without a capacity key the entry count is used, so an empty list then has cap 0
                // and gets the shared empty array. An empty list with a capacity of 4 goes to
                // MakeList instead.
                if (cap == 0) return ObjectPtr(MakeListWithItems(element, EmptyItems(element), 0, 0));
                return ObjectPtr(MakeList(element, std::move(items), cap, size));
            }
            case Kind::Array: return ObjectPtr(MakeTypedArray(Ref(*t.element), Elements(*t.element, j, path, depth)));
            case Kind::Map: {
                if (!j.is_array()) Fail(path, "expected an array of [key, value] pairs");
                KeyValueList pairs;
                for (size_t i = 0; i < j.size(); ++i) {
                    const std::string p = path + "[" + std::to_string(i) + "]";
                    const Json& pair = j[i];
                    if (!pair.is_array() || pair.size() != 2) Fail(p, "expected a [key, value] pair");
                    pairs.emplace_back(Field(*t.key, pair[0], p + ".key", depth + 1, -1),
                                       Field(*t.value, pair[1], p + ".value", depth + 1, -1));
                }
                const TypeRef key = Ref(*t.key);
                // The comparer depends on the key type alone, so a map from strings to integers
                // and one from strings to records use the same object.
                return ObjectPtr(MakeDictionary(key, Ref(*t.value), std::move(pairs), Comparer(key)));
            }
            default: break;
        }
        Fail(path, "unsupported member type");
    }

    std::vector<Value> Elements(const FieldType& element, const Json& j, const std::string& path, size_t depth) {
        if (!j.is_array()) Fail(path, "expected an array");
        std::vector<Value> items;
        items.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            items.push_back(Field(element, j[i], path + "[" + std::to_string(i) + "]", depth + 1, -1));
        return items;
    }

    // The runtime gives every list created empty the same zero-length array.
    std::shared_ptr<ArrayObject> EmptyItems(const TypeRef& element) {
        // The first use of a name creates an empty slot, which the next line fills. Empty lists of
        // Int32 share one array and empty lists of strings another.
        auto& slot = m_emptyItems[element.Name()];
        if (!slot) slot = MakeTypedArray(element, {});
        return slot;
    }

    // ... and every dictionary with the default comparer the same comparer.
    std::shared_ptr<ClassObject> Comparer(const TypeRef& key) {
        auto& slot = m_comparers[key.Name()];
        if (!slot) slot = MakeComparer(key);
        return slot;
    }

    const Schema& m_schema;
    const std::string& m_library;
    std::unordered_map<std::string, ObjectPtr> m_strings;
    std::map<std::string, std::shared_ptr<ArrayObject>> m_emptyItems;
    std::map<std::string, std::shared_ptr<ClassObject>> m_comparers;
};

}  // namespace

JsonConverter::JsonConverter(Schema schema, std::string library)
    : m_schema(std::move(schema)), m_library(std::move(library)) {}

// Also used by the walker to shorten floats. std::to_chars without a precision gives the shortest
// text that reads back as the same float.
std::string JsonConverter::FormatFloat(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, res.ptr);
    // Keeps whole values recognisable as floats: 3 becomes "3.0", while "1e+20" already has an
    // exponent and stays unchanged.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

Json JsonConverter::ToJson(const ObjectPtr& root) const {
    if (!root) throw ConvertError("root: no object");
    Json doc = Json::object();
    if (root->kind() == ObjectKind::String) {
        const auto& text = static_cast<const StringObject&>(*root).value;
        // A text root does not pass through the walker, so the limit is applied here by hand.
        if (text.size() > m_outputLimit) throw ConvertError("root: the text is longer than the output limit");
        doc["type"] = kStringRootType;
        doc["value"] = text;
        return doc;
    }
    if (root->kind() != ObjectKind::Class) throw ConvertError("root: an array is not a saved record");
    const auto& record = static_cast<const ClassObject&>(*root);
    const RecordSchema* rs = m_schema.Find(record.className);
    if (!rs) throw ConvertError("root: unknown record class \"" + engine::log::Untrusted(record.className) + "\"");
    doc["type"] = rs->className;
    // A new walker for each call starts with the full output limit; the empty path makes errors on
    // the record itself read "root".
    doc["value"] = ToJsonWalker(m_schema, m_outputLimit).Record(record, *rs, "", 0);
    return doc;
}

ObjectPtr JsonConverter::FromJson(const Json& document) const {
    // The order of the tests matters: contains must succeed before the const operator[] is used,
    // because that operator does not create an absent key and reading one is undefined.
    if (!document.is_object() || !document.contains("type") || !document["type"].is_string() ||
        !document.contains("value"))
        throw ConvertError("root: expected {\"type\": CLASS, \"value\": VALUE}");
    const std::string type = document["type"].get<std::string>();
    const Json& value = document["value"];
    if (type == kStringRootType) {
        if (!value.is_string()) throw ConvertError("root: a System.String root needs a string value");
        return MakeString(value.get<std::string>());
    }
    const RecordSchema* rs = m_schema.Find(type);
    if (!rs) throw ConvertError("root: unknown record class \"" + engine::log::Untrusted(type) + "\"");
    // A null value passes the checks above but is refused by Record, which demands an object at
    // the root.
    return FromJsonBuilder(m_schema, m_library).Record(*rs, value, "", 0);
}

}  // namespace nrbf
