// Decodes an MS-NRBF stream into an object graph. The reader treats its input
// as hostile: every length and count is checked against the bytes left and the
// configured limits, and any problem ends in a FormatError naming the offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "nrbf/FormatError.h"
#include "nrbf/Object.h"

namespace nrbf {

struct ReadLimits {
    size_t maxDepth = 64;             // inline records in records, and reference chains from the root
    size_t maxObjects = 1u << 20;     // records with an object id
    size_t maxArrayItems = 1u << 20;  // items of all arrays together (null runs expand cheaply)
};

struct ReadResult {
    ObjectPtr root;                    // set on success
    std::optional<FormatError> error;  // set on failure
    bool ok() const { return root != nullptr; }
};

class Reader {
public:
    explicit Reader(ReadLimits limits = {}) : m_limits(limits) {}

    // The root object of the stream (class record, string or array).
    // Throws FormatError.
    ObjectPtr Read(std::span<const uint8_t> bytes) const;
    // Same, but reports the failure instead of throwing.
    ReadResult TryRead(std::span<const uint8_t> bytes) const;

private:
    ReadLimits m_limits;
};

// Convenience over a default Reader.
ObjectPtr Read(std::span<const uint8_t> bytes);

}  // namespace nrbf
