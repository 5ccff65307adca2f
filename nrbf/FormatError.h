// The one error the reader raises for a stream it cannot accept: where in the
// bytes it stopped and why, so a support engineer can look at a player's file.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace nrbf {

class FormatError : public std::runtime_error {
public:
    FormatError(size_t offset, std::string reason);

    size_t offset() const { return m_offset; }
    const std::string& reason() const { return m_reason; }

private:
    size_t m_offset;
    std::string m_reason;
};

// Raised by the writer for a graph that cannot be written (an empty object
// pointer, a value that does not match its member's declared type, ...).
class WriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace nrbf
