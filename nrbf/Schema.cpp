// Record lookup by current or former class name.
#include "nrbf/Schema.h"

namespace nrbf {

void Schema::Merge(const Schema& other) {
    for (const auto& r : other.m_records)
        if (!Find(r.className)) m_records.push_back(r);
}

const RecordSchema* Schema::Find(std::string_view className) const {
    for (const auto& r : m_records) {
        if (r.className == className) return &r;
        for (const auto& former : r.formerNames)
            if (former == className) return &r;
    }
    return nullptr;
}

}  // namespace nrbf
