// Converts between an object graph and the JSON form used by the save tools
// and the tests: {"type": CLASS, "value": VALUE}, records as objects listing
// the members of the current definition, money as decimal strings, floats in
// shortest round-trip text, lists as their valid entries (plus
// "MEMBER#capacity" when the capacity differs), dictionaries as [key, value]
// pairs. The root is a record of the schema or a lone string ("System.String").
#pragma once

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "nrbf/Object.h"
#include "nrbf/RuntimeTypes.h"
#include "nrbf/Schema.h"

namespace nrbf {

using Json = nlohmann::ordered_json;

inline constexpr std::string_view kStringRootType = "System.String";

// Raised for a graph that does not match the schema, or for JSON that does
// not describe a record of it.
class ConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonConverter {
public:
    // library: the library name recorded for the schema's classes on write.
    explicit JsonConverter(Schema schema, std::string library = std::string(kDefaultGameLibrary));

    // Throws ConvertError when the document would pass the output limit: a
    // graph may reach one object from many places, and each place is written
    // out in full.
    Json ToJson(const ObjectPtr& root) const;
    ObjectPtr FromJson(const Json& document) const;

    // Float text as the JSON form writes it ("3.0", "0.1", "1e+20").
    static std::string FormatFloat(float v);

    const Schema& schema() const { return m_schema; }

    // Roughly the memory ToJson's document may take (values, keys, texts).
    static constexpr size_t kDefaultOutputLimit = 16u << 20;
    void SetOutputLimit(size_t bytes) { m_outputLimit = bytes; }

private:
    Schema m_schema;
    std::string m_library;
    size_t m_outputLimit = kDefaultOutputLimit;
};

}  // namespace nrbf
