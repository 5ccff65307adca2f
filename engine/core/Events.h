// Multicast events with RAII subscriptions. Class-wide events are static
// members (`static inline engine::Event<int> OnX;`), per-object ones plain
// members. Subscribing, unsubscribing or destroying the event while it is
// being invoked is safe: handlers removed mid-invoke are not called again,
// handlers added mid-invoke run from the next invoke on.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {

struct SlotBase {
    bool connected = true;
    virtual ~SlotBase() = default;
};

struct EventStateBase {
    virtual ~EventStateBase() = default;
    virtual void Remove(SlotBase* slot) = 0;
};

}  // namespace detail

// Ends its connection when destroyed or Reset(). Move-only. Outliving the
// event is fine.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventStateBase> state, std::weak_ptr<detail::SlotBase> slot)
        : m_state(std::move(state)), m_slot(std::move(slot)) {}
    Subscription(Subscription&& o) noexcept = default;
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            m_state = std::move(o.m_state);
            m_slot = std::move(o.m_slot);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (auto slot = m_slot.lock()) {
            slot->connected = false;
            if (auto state = m_state.lock()) state->Remove(slot.get());
        }
        m_slot.reset();
        m_state.reset();
    }
    bool Connected() const {
        auto slot = m_slot.lock();
        return slot && slot->connected && !m_state.expired();
    }
    // Leaves the handler connected for the event's lifetime.
    void Release() {
        m_slot.reset();
        m_state.reset();
    }

private:
    std::weak_ptr<detail::EventStateBase> m_state;
    std::weak_ptr<detail::SlotBase> m_slot;
};

// Holds many subscriptions; a component keeps one as a member so every
// handler it registered ends with it.
class SubscriptionBag {
public:
    void Add(Subscription s) {
        // Drop dead entries now and then so long-lived bags do not grow.
        if (m_subs.size() >= 16 && m_subs.size() == m_subs.capacity()) {
            std::erase_if(m_subs, [](const Subscription& x) { return !x.Connected(); });
        }
        m_subs.push_back(std::move(s));
    }
    SubscriptionBag& operator+=(Subscription s) {
        Add(std::move(s));
        return *this;
    }
    void Clear() { m_subs.clear(); }
    size_t size() const { return m_subs.size(); }

private:
    std::vector<Subscription> m_subs;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : m_state(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() { Clear(); }

    [[nodiscard]] Subscription Subscribe(Handler fn) {
        auto slot = std::make_shared<Slot>();
        slot->fn = std::move(fn);
        m_state->slots.push_back(slot);
        return Subscription(std::weak_ptr<State>(m_state), std::weak_ptr<Slot>(slot));
    }

    void Invoke(Args... args) {
        // Keep the state alive even if a handler destroys this event.
        std::shared_ptr<State> state = m_state;
        ++state->invoking;
        const size_t n = state->slots.size();
        for (size_t i = 0; i < n && i < state->slots.size(); ++i) {
            std::shared_ptr<Slot> slot = state->slots[i];
            if (!slot || !slot->connected || !slot->fn) continue;
            // `slot` is held here, so a handler ending its own subscription
            // does not free the function it is running.
            slot->fn(args...);
        }
        if (--state->invoking == 0 && state->needsCompact) state->Compact();
    }
    void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

    size_t Count() const {
        size_t c = 0;
        for (auto& s : m_state->slots)
            if (s && s->connected) ++c;
        return c;
    }
    void Clear() {
        for (auto& s : m_state->slots)
            if (s) s->connected = false;
        if (m_state->invoking == 0) {
            m_state->slots.clear();
        } else {
            m_state->needsCompact = true;
        }
    }

private:
    struct Slot : detail::SlotBase {
        Handler fn;
    };
    struct State : detail::EventStateBase {
        std::vector<std::shared_ptr<Slot>> slots;
        int invoking = 0;
        bool needsCompact = false;
        void Remove(detail::SlotBase* slot) override {
            if (invoking > 0) {
                needsCompact = true;
                return;
            }
            std::erase_if(slots, [slot](const std::shared_ptr<Slot>& s) { return s.get() == slot; });
        }
        void Compact() {
            std::erase_if(slots, [](const std::shared_ptr<Slot>& s) { return !s || !s->connected; });
            needsCompact = false;
        }
    };
    std::shared_ptr<State> m_state;
};

}  // namespace engine
