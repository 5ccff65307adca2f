// A callable with identity, so a handler added to an event can be removed
// again later by passing "the same" callback.
//
// Two callbacks are equal when they were made from the same object and
// member function, from the same free function, or when one is a copy of the
// other (lambdas: keep the Callback you added to remove it later).
//
//   event.AddListener({this, &Mission::OnEvent});
//   event.RemoveListener({this, &Mission::OnEvent});   // removes it
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace Game {

template <class... Args>
class Callback {
public:
    Callback() = default;

    template <class T>
    Callback(T* target, void (T::*method)(Args...)) : m_target(target), m_kind(&typeid(method)) {
        static_assert(sizeof(method) <= sizeof(m_method), "member function pointer too large");
        std::memcpy(m_method.data(), &method, sizeof(method));
        m_fn = std::make_shared<const std::function<void(Args...)>>(
            [target, method](Args... args) { (target->*method)(std::forward<Args>(args)...); });
    }

    Callback(void (*fn)(Args...)) : m_kind(&typeid(fn)) {
        std::memcpy(m_method.data(), &fn, sizeof(fn));
        if (fn) m_fn = std::make_shared<const std::function<void(Args...)>>(fn);
    }

    // Any other callable gets an identity of its own, shared by its copies.
    template <class F,
              class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Callback> &&
                                       !std::is_pointer_v<std::decay_t<F>> && std::is_invocable_v<F&, Args...>>>
    Callback(F&& f) : m_id(NextId()), m_fn(std::make_shared<const std::function<void(Args...)>>(std::forward<F>(f))) {}

    explicit operator bool() const { return m_fn && *m_fn; }

    void operator()(Args... args) const {
        if (m_fn && *m_fn) (*m_fn)(std::forward<Args>(args)...);
    }

    friend bool operator==(const Callback& a, const Callback& b) {
        if (a.m_id != 0 || b.m_id != 0) return a.m_id == b.m_id;
        if (a.m_kind == nullptr || b.m_kind == nullptr) return a.m_kind == b.m_kind && !a.m_fn && !b.m_fn;
        return a.m_target == b.m_target && *a.m_kind == *b.m_kind && a.m_method == b.m_method;
    }

private:
    static uint64_t NextId() {
        static std::atomic<uint64_t> next{1};
        return next++;
    }

    const void* m_target = nullptr;
    std::array<unsigned char, 2 * sizeof(void*) + sizeof(void*)> m_method{};
    const std::type_info* m_kind = nullptr;
    uint64_t m_id = 0;
    // Shared and immutable so copying a callback out of a list before calling
    // it costs a reference count, and the list may change during the call.
    std::shared_ptr<const std::function<void(Args...)>> m_fn;
};

}  // namespace Game
