// A handle that lets a component or a mission register on a game event it
// does not own. The event is set with the content and may be missing; then
// binding and unbinding do nothing. The handle refers to the event weakly, so
// an event asset destroyed first reads as none.
#pragma once

#include <string>

#include "core/GameEvent.h"
#include "engine/core/Object.h"

namespace Game::Events {

template <class EventType>
class BasicGameEventListener {
public:
    using Listener = typename EventType::Listener;

    BasicGameEventListener() = default;
    BasicGameEventListener(EventType* event) : gameEvent(event) {}

    bool empty() const { return !gameEvent; }

    void Bind(Listener callback) {
        if (EventType* e = gameEvent.get()) e->AddListener(std::move(callback));
    }
    void Unbind(const Listener& callback) {
        if (EventType* e = gameEvent.get()) e->RemoveListener(callback);
    }

    engine::Ref<EventType> gameEvent;
};

class GameEventListener : public BasicGameEventListener<GameEvent> {
public:
    using BasicGameEventListener::BasicGameEventListener;
};

template <class T>
class GameEventListenerT : public BasicGameEventListener<GameEventT<T>> {
public:
    using BasicGameEventListener<GameEventT<T>>::BasicGameEventListener;
};

class GameNestedIntEventListener : public GameEventListenerT<int32_t> {
public:
    using GameEventListenerT::GameEventListenerT;
};

class GameNestedFloatEventListener : public GameEventListenerT<float> {
public:
    using GameEventListenerT::GameEventListenerT;
};

class GameNestedStringEventListener : public GameEventListenerT<std::string> {
public:
    using GameEventListenerT::GameEventListenerT;
};

}  // namespace Game::Events
