// A value that tells its listeners when it changes. Setting the value it
// already holds notifies nobody.
//
// The listeners form one combined callback: it is called with a snapshot of
// the listeners taken when the notification starts, so a listener added or
// removed meanwhile takes effect from the next change. RemoveListener drops
// the most recently added matching callback.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "core/Callback.h"

namespace Game::Utils {

template <class T>
class ListenableProperty {
public:
    using Listener = Callback<T>;

    ListenableProperty() = default;
    // Stores the initial value and the callback without notifying.
    explicit ListenableProperty(T value, Listener onChanged = {}) : m_value(std::move(value)) {
        if (onChanged) m_onChanged.push_back(std::move(onChanged));
    }

    const T& value() const { return m_value; }
    operator const T&() const { return m_value; }

    void SetValue(T newValue) {
        T old = std::exchange(m_value, std::move(newValue));
        if (old == m_value) return;
        if (m_onChanged.empty()) return;
        const std::vector<Listener> snapshot = m_onChanged;
        const T notified = m_value;
        for (const Listener& l : snapshot) l(notified);
    }
    ListenableProperty& operator=(T newValue) {
        SetValue(std::move(newValue));
        return *this;
    }

    void AddListener(Listener callback) {
        if (callback) m_onChanged.push_back(std::move(callback));
    }
    void RemoveListener(const Listener& callback) {
        auto it = std::find(m_onChanged.rbegin(), m_onChanged.rend(), callback);
        if (it != m_onChanged.rend()) m_onChanged.erase(std::next(it).base());
    }
    void RemoveAllListeners() { m_onChanged.clear(); }

    size_t ListenerCount() const { return m_onChanged.size(); }

private:
    T m_value{};
    std::vector<Listener> m_onChanged;
};

}  // namespace Game::Utils
