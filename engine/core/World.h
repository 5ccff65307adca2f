// Internal bookkeeping of the engine: every live object and component in
// creation order, pending destroys, and the teardown that runs the lifecycle.
// Not for game code; include the public headers instead.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine::detail {

struct PendingDestroy {
    Ref<Object> target;
    double due;
};

class World {
public:
    static World& Get();

    void AddObject(std::unique_ptr<GameObject> go);
    void AddComponent(Component* c);
    void RemoveComponentSlot(Component* c);

    // Phases run by the frame loop.
    void RunStart();
    void RunUpdate();
    void RunLateUpdate();
    void RunDestroyPhase();

    void RequestDestroy(Object* obj, float delay);
    void TearDown(GameObject* go);
    void TearDown(Component* c);
    // Destroys every root object (scene ones only unless includePersistent).
    void DestroyAll(bool includePersistent);

    void ForEachLiveComponent(const std::function<void(Component*)>& fn);

    const std::vector<Component*>& components() const { return m_components; }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return m_objects; }

    std::vector<GameObject*> constructing;  // AddComponent in progress, innermost last

private:
    void MarkSubtree(GameObject* go);
    void RunTeardownHooks(GameObject* go);
    void FreeSubtree(GameObject* go);
    void MaybeCompact();

    std::vector<std::unique_ptr<GameObject>> m_objects;  // null slots after teardown
    std::vector<Component*> m_components;                // null slots after teardown
    size_t m_deadObjects = 0, m_deadComponents = 0;
    int m_iterating = 0;
    std::vector<PendingDestroy> m_pending;
};

// Runs a hook, logging instead of letting one component's exception stop the
// frame for everyone else. False when the hook threw.
template <class Fn>
bool SafeCall(Component* c, const char* hook, Fn&& fn);
void ReportHookException(Component* c, const char* hook, const char* what);

template <class Fn>
bool SafeCall(Component* c, const char* hook, Fn&& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        ReportHookException(c, hook, e.what());
    } catch (...) {
        ReportHookException(c, hook, "unknown exception");
    }
    return false;
}

// Scheduler of routines (Routine.cpp).
void TickRoutines(bool endOfFrame);
void ClearRoutines();

// Current frame phase, for awaiters that depend on it.
Phase CurrentPhase();
void SetCurrentPhase(Phase p);

// Clock control (Time.cpp).
void TimeBeginFrame();
void TimeReset(float fixedStep);
void TimeSetFixedStep(float fixedStep);

// Scene switching (SceneManager.cpp).
void RunSceneSwitch();
void ResetScenes();

}  // namespace engine::detail
