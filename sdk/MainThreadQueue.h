// A hand-over queue from SDK worker threads to the main thread: workers Post
// closures, the main thread runs them in Drain, in the order posted. After
// Close, posts are dropped, so a worker finishing late never calls into an
// owner that is gone.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace SDKBundle {

class MainThreadQueue {
public:
    void Post(std::function<void()> fn);
    // Runs what was posted so far; closures posted meanwhile wait for the
    // next call. Returns how many ran.
    size_t Drain();
    void Close();
    size_t pending() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::function<void()>> m_items;
    bool m_closed = false;
};

}  // namespace SDKBundle
