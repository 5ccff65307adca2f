// Shared game events: named content objects that one part raises and any
// number of others (mostly missions) listen to.
//
// The event without argument is GameEvent; the one carrying a value is
// GameEventT<T> (C++ cannot give a class and a class template one name),
// with the named variants the content uses: GameNestedIntEvent / IntEvent,
// GameNesterFloatEvent / FloatEvent and GameNestedStringEvent.
//
// Invoke walks the listeners by index from 0, re-reading the count before
// each step: a listener added during the walk is called in the same walk, and
// removing an entry at or before the current position makes the walk skip
// the entry that moved into its place. Callers rely on that order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Callback.h"
#include "engine/core/Object.h"

namespace Game::Events {

template <class... Args>
class BasicGameEvent : public engine::Object {
public:
    using Listener = Callback<Args...>;

    explicit BasicGameEvent(std::string name = {}) : name(std::move(name)) {}

    void AddListener(Listener listener) { m_listeners.push_back(std::move(listener)); }

    void RemoveListener(const Listener& listener) {
        auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
        if (it != m_listeners.end()) m_listeners.erase(it);
    }

    void Invoke(Args... args) {
        if (m_listeners.empty()) return;
        // A listener may destroy the event itself; stop walking then.
        const std::shared_ptr<engine::LifeToken> life = Life();
        for (size_t i = 0; life->alive && i < m_listeners.size(); ++i) {
            // Copy first: the listener may add or remove entries while it runs.
            const Listener listener = m_listeners[i];
            listener(args...);
        }
    }

    size_t ListenerCount() const { return m_listeners.size(); }
    bool HasListeners() const { return !m_listeners.empty(); }

    std::string name;  // the content object's name, for logs and look-ups

protected:
    std::vector<Listener> m_listeners;
};

class GameEvent : public BasicGameEvent<> {
public:
    using BasicGameEvent::BasicGameEvent;
};

template <class T>
class GameEventT : public BasicGameEvent<T> {
public:
    using BasicGameEvent<T>::BasicGameEvent;
};

class GameNestedIntEvent : public GameEventT<int32_t> {
public:
    using GameEventT::GameEventT;
};
class IntEvent : public GameNestedIntEvent {
public:
    using GameNestedIntEvent::GameNestedIntEvent;
};

class GameNesterFloatEvent : public GameEventT<float> {
public:
    using GameEventT::GameEventT;
};
class FloatEvent : public GameNesterFloatEvent {
public:
    using GameNesterFloatEvent::GameNesterFloatEvent;
};

class GameNestedStringEvent : public GameEventT<std::string> {
public:
    using GameEventT::GameEventT;
};

}  // namespace Game::Events
