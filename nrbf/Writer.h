// Encodes an object graph as the runtime's serializer does: header, library
// records before their first use, full class metadata once per type and
// ClassWithId after that, strings and shared objects written once and then
// referenced, value types inline, arrays as records of their own, null runs
// packed, and a closing MessageEnd.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "nrbf/FormatError.h"
#include "nrbf/Object.h"

namespace nrbf {

struct WriteOptions {
    // Depth of value types written inside value types; deeper graphs are
    // refused rather than risking the stack.
    size_t maxInlineDepth = 64;
};

class Writer {
public:
    explicit Writer(WriteOptions options = {}) : m_options(std::move(options)) {}

    // Throws WriteError for a graph that cannot be written.
    std::vector<uint8_t> Write(const ObjectPtr& root) const;

private:
    WriteOptions m_options;
};

// Convenience over a default Writer.
std::vector<uint8_t> Write(const ObjectPtr& root);

}  // namespace nrbf
