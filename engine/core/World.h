// Internal bookkeeping of the engine: every live object and component in
// creation order, pending destroys, and the teardown that runs the lifecycle.
// Not for game code; include the public headers instead.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine::detail {

struct PendingDestroy {
    Ref<Object> target;
    double due;
    bool hide = false;    // made inactive, not destroyed (a pooled object)
    bool retire = false;  // and the handles to it and its own components go none
};

class World {
public:
    static World& Get();

    void AddObject(std::unique_ptr<GameObject> go);
    void AddComponent(Component* c);
    void RemoveComponentSlot(Component* c);
    // The component just became active and enabled: it joins the start
    // queue (until started) and the lists of the phases whose hook it has.
    void BecameActive(Component* c);

    // Phases run by the frame loop.
    void RunStart();
    void RunUpdate();
    void RunLateUpdate();
    void RunDestroyPhase();

    void RequestDestroy(Object* obj, float delay);
    void RequestHide(GameObject* go, float delay, bool retireHandles);
    // Fresh creation numbers (and last places in the registry) for the
    // subtree's objects and components, in their old order.
    void Renew(GameObject* go);
    void TearDown(GameObject* go);
    void TearDown(Component* c);
    // Destroys every root object (scene ones only unless includePersistent).
    void DestroyAll(bool includePersistent);

    // How many objects bear each name, so a search for a name no object has
    // returns at once.
    void CountName(const std::string& name, int delta);
    bool AnyNamed(std::string_view name) const { return m_nameCounts.find(name) != m_nameCounts.end(); }

    void ForEachLiveComponent(const std::function<void(Component*)>& fn);

    const std::vector<Component*>& components() const { return m_components; }
    const std::deque<TypeList>& typeLists() const { return m_typeLists; }
    static bool Destroying(const Component* c) { return c->m_destroying; }
    static uint64_t Seq(const Component* c) { return c->m_seq; }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return m_objects; }

    std::vector<GameObject*> constructing;  // AddComponent in progress, innermost last

private:
    void MarkSubtree(GameObject* go);
    void RunTeardownHooks(GameObject* go);
    void FreeSubtree(GameObject* go);
    void MaybeCompact();
    // Phase lists hold live components in creation order (m_seq), with no
    // gaps; a component leaves when it is found inactive, started (the start
    // queue) or destroyed. Changes while a phase runs bump m_listsVersion, so
    // the phase finds its place again by creation order.
    struct PhaseList {
        std::vector<Component*> items;
        uint8_t bit;
    };
    static std::vector<Component*>::iterator LowerBySeq(std::vector<Component*>& v, uint64_t seq);
    void Insert(PhaseList& list, Component* c);
    void Erase(PhaseList& list, Component* c);
    template <class Visit>
    void RunPhase(PhaseList& list, Visit&& visit);
    void CheckListed(uint8_t bit, const char* phase) const;  // debug builds only

    std::vector<std::unique_ptr<GameObject>> m_objects;  // null slots after teardown
    std::vector<Component*> m_components;                // null slots after teardown
    size_t m_deadObjects = 0, m_deadComponents = 0;
    int m_iterating = 0;
    std::vector<PendingDestroy> m_pending;
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> m_nameCounts;
    uint64_t m_nextSeq = 0;
    uint64_t m_listsVersion = 0;
    // Live components by class, for the searches by type.
    std::deque<TypeList> m_typeLists;
    std::unordered_map<const std::type_info*, TypeList*> m_typeIndex;
    void AddToTypeList(Component* c);
    static void RemoveFromTypeList(Component* c);
    PhaseList m_startQueue{{}, kQueuedStart};
    PhaseList m_updateList{{}, kHookUpdate};
    PhaseList m_lateUpdateList{{}, kHookLateUpdate};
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
