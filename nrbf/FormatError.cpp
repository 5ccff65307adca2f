// FormatError: the offset goes into the message in hex, as hex dumps show it.
#include "nrbf/FormatError.h"

#include <cstdio>

namespace nrbf {

namespace {
std::string Describe(size_t offset, const std::string& reason) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%zx", offset);
    return "invalid NRBF data at offset " + std::string(buf) + ": " + reason;
}
}  // namespace

FormatError::FormatError(size_t offset, std::string reason)
    : std::runtime_error(Describe(offset, reason)), m_offset(offset), m_reason(std::move(reason)) {}

}  // namespace nrbf
