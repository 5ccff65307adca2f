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

// The defaults are far above any file the game writes (a few kilobytes) and
// low enough that a hostile file is refused before it costs real memory.
struct ReadLimits {
    size_t maxDepth = 64;             // inline records in records, and reference chains from the root
    size_t maxObjects = 1u << 20;     // records with an object id
    size_t maxArrayItems = 1u << 20;  // items of all arrays together (null runs expand cheaply)
    size_t maxInputBytes = 4u << 20;  // longer streams are refused unread
    // What the decoded graph and the reader's bookkeeping may occupy, counted
    // as the reader allocates (objects, members, items, texts, references).
    size_t maxMemoryBytes = 16u << 20;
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
