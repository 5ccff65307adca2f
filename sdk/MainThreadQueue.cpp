// The worker-to-main-thread hand-over queue.
#include "sdk/MainThreadQueue.h"

namespace SDKBundle {

void MainThreadQueue::Post(std::function<void()> fn) {
    std::lock_guard lock(m_mutex);
    if (m_closed || !fn) return;
    m_items.push_back(std::move(fn));
}

size_t MainThreadQueue::Drain() {
    std::vector<std::function<void()>> items;
    {
        std::lock_guard lock(m_mutex);
        items.swap(m_items);
    }
    // Run outside the lock: a closure may post again.
    for (auto& fn : items) fn();
    return items.size();
}

void MainThreadQueue::Close() {
    std::lock_guard lock(m_mutex);
    m_closed = true;
    m_items.clear();
}

size_t MainThreadQueue::pending() const {
    std::lock_guard lock(m_mutex);
    return m_items.size();
}

}  // namespace SDKBundle
