// The current run: a new run replaces it until it ends.
#include "core/RunState.h"

namespace core {

namespace {

RunState*& CurrentSlot() {
    static RunState* current = nullptr;
    return current;
}

}  // namespace

RunState::RunState() : m_previous(CurrentSlot()) { CurrentSlot() = this; }

RunState::~RunState() {
    // Parts go in the reverse order of their making while this run is still
    // current, so a part's destructor still sees its own run.
    while (!m_parts.empty()) {
        Owned last = std::move(m_parts.back().value);
        m_parts.pop_back();
        last.reset();
    }
    if (CurrentSlot() == this) CurrentSlot() = m_previous;
}

RunState& RunState::Current() {
    if (RunState* run = CurrentSlot()) return *run;
    // Never destroyed: parts may be reached from other static destructors.
    static RunState* first = new RunState();
    return *first;
}

}  // namespace core
