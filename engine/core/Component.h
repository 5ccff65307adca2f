// Base of every behaviour attached to a GameObject. The engine calls the
// lifecycle hooks at fixed moments of the frame:
//   AddComponent -> Awake -> OnEnable (if active)
//   first frame after creation, start of the Update phase -> Start (once)
//   every frame while active and enabled -> Update, then LateUpdate
//   disable / deactivate -> OnDisable (its routines stop)
//   Destroy, at the end of the frame -> OnDisable (if enabled) -> OnDestroy
// OnApplicationPause / OnApplicationQuit reach every live component.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
namespace detail {
class World;
struct TypeList;
RoutineHandle StartTask(Component* owner, Routine r);
inline constexpr uint8_t kHookUpdate = 1, kHookLateUpdate = 2, kQueuedStart = 4;
// Grows whenever a component is attached, enabled, disabled, marked for
// destruction or freed, or an object changes parent: what a walk up the
// parents found stays true while it has not grown.
inline uint64_t hierarchyEpoch = 0;
}  // namespace detail

class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject* gameObject() const { return m_gameObject; }
    Transform& transform() const;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const;  // inline below, after GameObject

    template <class T>
    T* GetComponent() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Runs the routine at once up to its first wait; it is resumed by the
    // frame loop afterwards. Refused (logged, empty handle) while the
    // component is not active and enabled.
    RoutineHandle StartCoroutine(Routine r);
    void StopCoroutine(RoutineHandle& h);
    void StopAllCoroutines();

private:
    friend class detail::World;
    friend class GameObject;
    friend RoutineHandle detail::StartTask(Component* owner, Routine r);

    GameObject* m_gameObject = nullptr;
    bool m_enabled = true;
    bool m_started = false;
    bool m_awoken = false;
    // Its Awake or Start threw: it is half set up, so it gets no further
    // Start, Update or LateUpdate (its teardown hooks still run).
    bool m_failed = false;
    bool m_destroying = false;
    // Renewed (a pooled object taken again): already started, but like a new
    // component it sits out the frame's update hooks until the next start phase.
    bool m_held = false;
    size_t m_index = static_cast<size_t>(-1);  // slot in the world's update list
    // Creation order: the frame phases visit components in it.
    uint64_t m_seq = 0;
    // Hooks the component's class declares (detail::kHook*); the phases only
    // list components that have theirs.
    uint8_t m_hooks = 0xff;
    // Which phase lists hold the component (same bits, plus the start queue).
    uint8_t m_listed = 0;
    // The world's list of the live components of its class.
    detail::TypeList* m_typeList = nullptr;
    size_t m_typeSlot = 0;  // its place in that list
    std::vector<std::weak_ptr<detail::RoutineTask>> m_routines;
};

}  // namespace engine

#include "engine/core/GameObject.h"
