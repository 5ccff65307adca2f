// Base of every engine object (game objects, components, assets) and the weak
// handle the game uses to refer to them. A destroyed object reads as none
// through every handle, which is what "a destroyed object counts as none" in
// the game code relies on.
#pragma once

#include <cstdint>
#include <memory>

namespace engine {

namespace detail {
class World;
}

// Shared between an object and every handle to it. It outlives the object so a
// handle can still ask whether its target is gone.
struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object() : m_life(std::make_shared<LifeToken>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { m_life->alive = false; }

    bool IsAlive() const { return m_life->alive; }
    const std::shared_ptr<LifeToken>& Life() const { return m_life; }

protected:
    // Called by the engine when the object is torn down, before its memory is
    // released, so handles go null before any destructor runs.
    void MarkDead() { m_life->alive = false; }

private:
    friend class detail::World;
    // A pooled object taken out of play: every handle to it so far reads as
    // none, as after a destroy, while the object itself lives on.
    void RetireHandles() {
        m_life->alive = false;
        m_life = std::make_shared<LifeToken>();
    }

    std::shared_ptr<LifeToken> m_life;
};

// Weak handle: reads as null once the target is destroyed. Cheap to copy.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : m_ptr(p), m_life(p ? p->Life() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : m_ptr(o.get()), m_life(m_ptr ? m_ptr->Life() : nullptr) {}

    T* get() const { return (m_ptr && m_life && m_life->alive) ? m_ptr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        m_ptr = nullptr;
        m_life.reset();
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* m_ptr = nullptr;
    std::shared_ptr<LifeToken> m_life;
};

}  // namespace engine
