// Record definitions as data: which classes a file may hold, their members in
// declaration order and each member's type. The JSON converter lists members
// from here (so members an old file lacks still show) and takes member types
// from here when it builds a graph to write.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nrbf {

struct FieldType {
    enum class Kind {
        Bool,
        Int32,
        UInt32,
        Int64,
        UInt64,
        Float,
        Double,
        String,
        Money,   // System.Numerics.BigInteger
        Record,  // a class of the schema, by name
        List,    // List<element>
        Array,   // element[]
        Map,     // Dictionary<key, value>
    };
    Kind kind = Kind::Int32;
    std::string record;                        // Record: class name as listed in the schema
    std::shared_ptr<const FieldType> element;  // List, Array
    std::shared_ptr<const FieldType> key;      // Map
    std::shared_ptr<const FieldType> value;    // Map

    static FieldType Bool() { return {Kind::Bool, {}, {}, {}, {}}; }
    static FieldType Int32() { return {Kind::Int32, {}, {}, {}, {}}; }
    static FieldType UInt32() { return {Kind::UInt32, {}, {}, {}, {}}; }
    static FieldType Int64() { return {Kind::Int64, {}, {}, {}, {}}; }
    static FieldType UInt64() { return {Kind::UInt64, {}, {}, {}, {}}; }
    static FieldType Float() { return {Kind::Float, {}, {}, {}, {}}; }
    static FieldType Double() { return {Kind::Double, {}, {}, {}, {}}; }
    static FieldType String() { return {Kind::String, {}, {}, {}, {}}; }
    static FieldType Money() { return {Kind::Money, {}, {}, {}, {}}; }
    static FieldType Record(std::string className) { return {Kind::Record, std::move(className), {}, {}, {}}; }
    static FieldType List(FieldType element) {
        return {Kind::List, {}, std::make_shared<const FieldType>(std::move(element)), {}, {}};
    }
    static FieldType Array(FieldType element) {
        return {Kind::Array, {}, std::make_shared<const FieldType>(std::move(element)), {}, {}};
    }
    static FieldType Map(FieldType k, FieldType v) {
        return {Kind::Map,
                {},
                {},
                std::make_shared<const FieldType>(std::move(k)),
                std::make_shared<const FieldType>(std::move(v))};
    }
};

struct FieldSchema {
    std::string name;
    FieldType type;
};

struct RecordSchema {
    std::string className;                 // as written: "Game.GameDatas+SavedDatas"
    std::vector<std::string> formerNames;  // names older files may carry; read as className
    bool valueType = false;                // written inline, never shared
    std::vector<FieldSchema> fields;       // declaration order
};

class Schema {
public:
    Schema() = default;
    explicit Schema(std::vector<RecordSchema> records) : m_records(std::move(records)) {}

    void Add(RecordSchema record) { m_records.push_back(std::move(record)); }
    // Merges another schema's records (e.g. the player save's and the
    // cross-promotion save's into one for a tool that reads both).
    void Merge(const Schema& other);
    // By current or former name; nullptr when unknown.
    const RecordSchema* Find(std::string_view className) const;
    const std::vector<RecordSchema>& records() const { return m_records; }

private:
    std::vector<RecordSchema> m_records;
};

}  // namespace nrbf
