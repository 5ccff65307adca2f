// Base of components of which one instance per scene is wanted (the game
// manager, the touch manager). The first one created registers itself; a
// second one created while it is alive destroys its own object. The
// registration is never cleared: a destroyed instance simply reads as none,
// so the next scene's component takes its place.
//
// Subclasses that override Awake must call Singleton<T>::Awake() first and
// stop when isDuplicate() is true.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace Game {

template <class T>
class Singleton : public engine::Component {
public:
    static T* Instance() { return instance.get(); }

    void Awake() override {
        if (T* current = instance.get(); current != nullptr && current != this) {
            m_duplicate = true;
            engine::Destroy(gameObject());
            return;
        }
        instance = static_cast<T*>(this);
    }

    bool isDuplicate() const { return m_duplicate; }

protected:
    static inline engine::Ref<T> instance;

private:
    bool m_duplicate = false;
};

}  // namespace Game
