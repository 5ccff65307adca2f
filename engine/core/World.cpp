// The engine's registry of live objects and the lifecycle phases that walk it.
#include "engine/core/World.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine::detail {

World& World::Get() {
    // Never destroyed: components torn down from static destructors elsewhere
    // still find their registry.
    static World* w = new World();
    return *w;
}

// SafeCall calls this from its catch blocks. A null component, or one without an owner, is still
// reported, with "?" as the owner's name.
void ReportHookException(Component* c, const char* hook, const char* what) {
    std::string owner = (c && c->gameObject()) ? c->gameObject()->name() : std::string("?");
    std::string type = "component";
    if (c) {
        int status = 0;
        // __cxa_demangle returns a malloc'd buffer that the caller must free, or null on failure,
        // in which case the raw type name is logged. free accepts null, so one call covers both
        // outcomes.
        char* demangled = abi::__cxa_demangle(typeid(*c).name(), nullptr, nullptr, &status);
        type = (status == 0 && demangled) ? demangled : typeid(*c).name();
        std::free(demangled);
    }
    // This only words the message. For Start it is RunStart that leaves the component out, by
    // setting m_failed when SafeCall returns false.
    const bool fatal = std::string_view(hook) == "Awake" || std::string_view(hook) == "Start";
    log::Error("exception in " + type + "::" + hook + " on '" + owner + "': " + what +
               (fatal ? "; the component is left out from now on" : ""));
}

// Only the sign of delta counts: each call moves the count by one. An entry must be erased at zero
// because AnyNamed tests for the key, not the number. Two objects named "Coin" count 2; removing
// one leaves 1, and removing the other drops the entry.
void World::CountName(const std::string& name, int delta) {
    if (delta > 0) {
        ++m_nameCounts[name];
        return;
    }
    auto it = m_nameCounts.find(name);
    if (it != m_nameCounts.end() && --it->second <= 0) m_nameCounts.erase(it);
}

// Takes ownership. The index is the slot about to be filled (5 when five slots exist, null ones
// included), so later code reaches the slot without a search. MaybeCompact rewrites it when slots
// move.
void World::AddObject(std::unique_ptr<GameObject> go) {
    go->m_index = m_objects.size();
    m_objects.push_back(std::move(go));
}

// The registry holds a plain pointer; the component is owned by its GameObject. m_index is a place
// that compaction may change, while m_seq comes from a counter that only rises, which is why the
// phase lists sort by m_seq. Renew calls this again for components that already exist.
void World::AddComponent(Component* c) {
    c->m_index = m_components.size();
    c->m_seq = m_nextSeq++;
    m_components.push_back(c);
    AddToTypeList(c);
}

const std::deque<TypeList>& TypeLists() { return World::Get().typeLists(); }
bool IsDestroying(const Component* c) { return World::Destroying(c); }
uint64_t SeqOf(const Component* c) { return World::Seq(c); }

// Does not return: a mismatch is logged and the process aborts.
void ReportFindMismatch(const char* type) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type, nullptr, nullptr, &status);
    log::Error(std::string("search by type: the index of ") + (status == 0 && readable ? readable : type) +
               " disagrees with a walk over every component");
    std::free(readable);
    std::abort();
}

void World::AddToTypeList(Component* c) {
    // Its newest component: it goes last.
    if (!c->m_typeList) {
        // typeid of the dereferenced pointer gives the dynamic class, so each concrete class has
        // its own list, not one shared with its bases.
        const std::type_info* type = &typeid(*c);
        auto it = m_typeIndex.find(type);
        if (it == m_typeIndex.end()) {
            // Growing a deque at the end leaves its elements where they are, so the TypeList
            // pointers held in m_typeIndex and in components stay valid. A vector would break
            // them.
            m_typeLists.emplace_back();
            m_typeLists.back().type = type;
            it = m_typeIndex.emplace(type, &m_typeLists.back()).first;
        }
        c->m_typeList = it->second;
    }
    c->m_typeSlot = c->m_typeList->items.size();
    c->m_typeList->items.push_back(c);
}

// m_typeList stays set on purpose: Renew calls this and then AddComponent, which reuses the
// pointer and skips the lookup. RemoveComponentSlot clears it itself.
void World::RemoveFromTypeList(Component* c) {
    if (!c->m_typeList) return;
    TypeList& l = *c->m_typeList;
    if (c->m_typeSlot >= l.items.size() || l.items[c->m_typeSlot] != c) return;
    // A pooled object renewed again and again would otherwise shift the
    // whole list each time.
    l.items[c->m_typeSlot] = nullptr;
    // Closing up waits until gaps reach half of the slots plus eight: a list of 100 slots does so
    // at its 58th gap, and one under 16 slots never does. Anyone walking items must therefore skip
    // nulls.
    if (++l.gaps * 2 < l.items.size() + 16) return;
    size_t w = 0;
    for (Component* item : l.items) {
        if (!item) continue;
        // Survivors keep their order, but each slot number must follow its component, or the next
        // removal would fail the check above and leave the entry behind.
        item->m_typeSlot = w;
        l.items[w++] = item;
    }
    l.items.resize(w);
    l.gaps = 0;
}

// The slot is nulled, not erased, so that index-based walks in progress keep their place;
// MaybeCompact closes the gaps later.
void World::RemoveComponentSlot(Component* c) {
    ++hierarchyEpoch;
    if (c->m_index < m_components.size() && m_components[c->m_index] == c) {
        m_components[c->m_index] = nullptr;
        ++m_deadComponents;
    }
    // The largest size_t fails every bounds check, so a repeated call cannot clear a slot that now
    // belongs to another component.
    c->m_index = static_cast<size_t>(-1);
    RemoveFromTypeList(c);
    c->m_typeList = nullptr;
    if (c->m_listed) {
        Erase(m_startQueue, c);
        Erase(m_updateList, c);
        Erase(m_lateUpdateList, c);
    }
}

// Finds the first entry whose number is not below seq. It needs v sorted by m_seq: in 3, 7, 9,
// looking for 7 gives the second entry and looking for 8 gives the third.
std::vector<Component*>::iterator World::LowerBySeq(std::vector<Component*>& v, uint64_t seq) {
    return std::lower_bound(v.begin(), v.end(), seq, [](const Component* a, uint64_t s) { return a->m_seq < s; });
}

// The bit in m_listed is the membership test, so a component is in a list at most once without a
// search. A re-enabled component numbered 4 goes between 3 and 9, not at the end. The version bump
// tells a running RunPhase that its index may be stale.
void World::Insert(PhaseList& list, Component* c) {
    if (c->m_listed & list.bit) return;
    c->m_listed |= list.bit;
    auto& v = list.items;
    // Almost always a new component, which goes last.
    if (v.empty() || v.back()->m_seq < c->m_seq)
        v.push_back(c);
    else
        v.insert(LowerBySeq(v, c->m_seq), c);
    ++m_listsVersion;
}

// m_seq must still be the number the component was inserted under, since the binary search relies
// on it. Renew therefore erases before it renumbers.
void World::Erase(PhaseList& list, Component* c) {
    if (!(c->m_listed & list.bit)) return;
    c->m_listed &= static_cast<uint8_t>(~list.bit);
    auto& v = list.items;
    auto it = LowerBySeq(v, c->m_seq);
    if (it != v.end() && *it == c) v.erase(it);
    ++m_listsVersion;
}

// A started component that Renew put on hold is queued as well, because RunStart is what lifts the
// hold. Update and LateUpdate lists are joined even before Start has run; those phases check
// m_started and pass over it until then.
void World::BecameActive(Component* c) {
    if (c->m_destroying || c->m_failed) return;
    if (!c->m_started || c->m_held) Insert(m_startQueue, c);
    if (c->m_hooks & kHookUpdate) Insert(m_updateList, c);
    if (c->m_hooks & kHookLateUpdate) Insert(m_lateUpdateList, c);
}

// Visits the list in creation order, as a sweep over every component would:
// components made during the phase wait for the next frame, ones enabled
// during it further on are still visited. When a hook changes the list the
// walk resumes after the creation number it last visited.
template <class Visit>
void World::RunPhase(PhaseList& list, Visit&& visit) {
    // While this is above zero MaybeCompact does nothing. It is a counter, not a flag, so nested
    // walks work.
    ++m_iterating;
    // Anything created or renewed from here on gets a number of at least limit. The list is
    // sorted, so the loop can stop at the first such entry.
    const uint64_t limit = m_nextSeq;
    auto& v = list.items;
    size_t i = 0;
    while (i < v.size() && v[i]->m_seq < limit) {
        Component* c = v[i];
        // Copied before the visit, because a hook may renew the component and so change its m_seq.
        const uint64_t seq = c->m_seq;
        const uint64_t version = m_listsVersion;
        visit(list, c);
        if (version == m_listsVersion) {
            ++i;
        } else {
            // With 2, 5, 8 listed, if 5 leaves during its visit the list is 2, 8, and the first
            // number above 5 is at index 1, so 8 is next. Had 3 joined as well, the index would be
            // 2: entries behind the walk wait for the next run.
            i = static_cast<size_t>(
                std::upper_bound(v.begin(), v.end(), seq, [](uint64_t s, const Component* a) { return s < a->m_seq; }) -
                v.begin());
        }
    }
    --m_iterating;
}

#ifndef NDEBUG
// Debug builds hold the lists to what a sweep over every component would
// visit: each live, active and enabled component with the hook is listed
// (and, until started, queued to start).
void World::CheckListed(uint8_t bit, const char* phase) const {
    // Only missing entries count as errors. Stale ones are allowed, because the phases drop them
    // when they visit them.
    for (Component* c : m_components) {
        if (!c || c->m_destroying || c->m_failed || !c->m_awoken || !c->isActiveAndEnabled()) continue;
        const bool wanted = bit == kQueuedStart ? !c->m_started : (c->m_hooks & bit) != 0;
        if (wanted && !(c->m_listed & bit)) {
            log::Error(std::string("frame phase lists: a component on '") + c->gameObject()->name() +
                       "' is missing from the " + phase + " list");
            std::abort();
        }
    }
}
#define TOLLWAY_CHECK_LISTED(bit, phase) CheckListed(bit, phase)
#else
#define TOLLWAY_CHECK_LISTED(bit, phase) ((void)0)
#endif

void World::RunStart() {
    TOLLWAY_CHECK_LISTED(kQueuedStart, "Start");
    RunPhase(m_startQueue, [this](PhaseList& list, Component* c) {
        // Leaves the queue either way: an inactive one joins again when it
        // becomes active.
        Erase(list, c);
        // A renewed component that had already started is only released here; the m_started test
        // below keeps Start from running twice.
        if (c->m_held && c->isActiveAndEnabled()) c->m_held = false;
        if (c->m_started || c->m_destroying || c->m_failed || !c->isActiveAndEnabled()) return;
        // Set before the call, so that if Start disables and enables its own component,
        // BecameActive does not queue it for a second Start.
        c->m_started = true;
        // Start may lead to the component's teardown, so the handle is asked before c is written
        // to again.
        Ref<Component> alive(c);
        // A component whose start threw is not run on in a state it never reached.
        if (!SafeCall(c, "Start", [c] { c->Start(); }) && alive) c->m_failed = true;
    });
}

// Disabling a component does not take it off the list at once; it is erased here on the next
// visit, and BecameActive puts it back. One that is unstarted or on hold stays listed but is
// skipped. An exception in Update is logged and the component runs again next time.
void World::RunUpdate() {
    TOLLWAY_CHECK_LISTED(kHookUpdate, "Update");
    RunPhase(m_updateList, [this](PhaseList& list, Component* c) {
        if (c->m_destroying || c->m_failed || !c->isActiveAndEnabled()) return Erase(list, c);
        if (c->m_started && !c->m_held) SafeCall(c, "Update", [c] { c->Update(); });
    });
}

void World::RunLateUpdate() {
    TOLLWAY_CHECK_LISTED(kHookLateUpdate, "LateUpdate");
    // The state is read afresh, so a component that an earlier hook disabled is dropped without
    // its LateUpdate.
    RunPhase(m_lateUpdateList, [this](PhaseList& list, Component* c) {
        if (c->m_destroying || c->m_failed || !c->isActiveAndEnabled()) return Erase(list, c);
        if (c->m_started && !c->m_held) SafeCall(c, "LateUpdate", [c] { c->LateUpdate(); });
    });
}

// Nothing is destroyed here: the request waits for RunDestroyPhase. There is at most one entry per
// target, and a negative delay counts as zero.
void World::RequestDestroy(Object* obj, float delay) {
    if (!obj || !obj->IsAlive()) return;
    const double due = Time::timeAsDouble() + (delay > 0 ? static_cast<double>(delay) : 0.0);
    for (auto& p : m_pending) {
        if (p.target.get() == obj) {
            // A destroy that replaces a hide brings its own time, even a later one: a hide due at
            // 5 and a destroy due at 8 become a destroy at 8. Between two destroys due at 8 and 6,
            // 6 stays.
            if (p.hide || due < p.due) p.due = due;  // the sooner request wins; a destroy beats a hide
            p.hide = false;
            return;
        }
    }
    m_pending.push_back({Ref<Object>(obj), due});
}

// A destroy already pending for the object is left as it is, so a hide can neither cancel nor
// delay it. For a pending hide the latest request replaces both the time and the handle choice,
// even if that makes it later.
void World::RequestHide(GameObject* go, float delay, bool retireHandles) {
    if (!go || !go->IsAlive()) return;
    const double due = Time::timeAsDouble() + (delay > 0 ? static_cast<double>(delay) : 0.0);
    for (auto& p : m_pending) {
        if (p.target.get() == go) {
            // A pooled object taken again before its hide: the new one counts.
            if (p.hide) {
                p.due = due;
                p.retire = retireHandles;
            }
            return;
        }
    }
    m_pending.push_back({Ref<Object>(go), due, true, retireHandles});
}

// Makes a reused subtree look newly created to everything that goes by creation order. Everything
// is collected first, then sorted by old order and added again in that order, so relative order
// survives while the subtree moves behind all others.
void World::Renew(GameObject* go) {
    if (!go || go->m_destroying) return;
    // A new object is its parent's last child.
    go->m_transform.SetAsLastSibling();
    std::vector<GameObject*> objects;
    std::vector<Component*> comps;
    std::function<void(GameObject*)> collect = [&](GameObject* g) {
        objects.push_back(g);
        for (auto& c : g->m_components)
            if (c && !c->m_destroying) comps.push_back(c.get());
        for (Transform* ch : g->m_transform.children()) collect(ch->gameObject());
    };
    collect(go);
    std::sort(objects.begin(), objects.end(),
              [](const GameObject* a, const GameObject* b) { return a->m_index < b->m_index; });
    std::sort(comps.begin(), comps.end(), [](const Component* a, const Component* b) { return a->m_seq < b->m_seq; });
    for (GameObject* g : objects) {
        const size_t idx = g->m_index;
        if (idx >= m_objects.size() || m_objects[idx].get() != g) continue;
        // Ownership is moved out before AddObject, whose push_back may reallocate m_objects. The
        // old slot is left null: an object at slot 2 of 9 ends up at slot 9.
        std::unique_ptr<GameObject> owned = std::move(m_objects[idx]);
        ++m_deadObjects;
        AddObject(std::move(owned));
    }
    for (Component* c : comps) {
        // Remembered because Erase clears the bits. Erasing has to come before AddComponent, which
        // replaces the m_seq that the lists are searched by.
        const uint8_t listed = c->m_listed;
        if (listed) {
            Erase(m_startQueue, c);
            Erase(m_updateList, c);
            Erase(m_lateUpdateList, c);
        }
        if (c->m_index < m_components.size() && m_components[c->m_index] == c) {
            m_components[c->m_index] = nullptr;
            ++m_deadComponents;
        }
        RemoveFromTypeList(c);
        AddComponent(c);
        // A started component is held back from Update and LateUpdate until RunStart releases it,
        // much as a new one waits for its Start. If it is inactive now, BecameActive queues it
        // later.
        if (c->m_started) c->m_held = true;
        if ((listed & m_startQueue.bit) || (c->m_held && c->isActiveAndEnabled())) Insert(m_startQueue, c);
        if (listed & m_updateList.bit) Insert(m_updateList, c);
        if (listed & m_lateUpdateList.bit) Insert(m_lateUpdateList, c);
    }
    MaybeCompact();
}

void World::RunDestroyPhase() {
    // Hooks may destroy more objects; those go in the same phase. The bound
    // only stops a pathological chain from hanging the frame.
    for (int pass = 0; pass < 64; ++pass) {
        // Read again in each pass, so a request without delay made by a hook falls due in the next
        // pass. The small slack absorbs rounding in the sum of time and delay.
        const double now = Time::timeAsDouble() + 1e-9;
        std::vector<PendingDestroy> due;
        std::vector<PendingDestroy> keep;
        for (auto& p : m_pending) {
            if (!p.target) continue;
            if (p.due <= now)
                due.push_back(p);
            else
                keep.push_back(p);
        }
        // m_pending is replaced before any hook runs, so hooks can add requests while the loop
        // below walks its own list.
        m_pending = std::move(keep);
        if (due.empty()) break;
        for (auto& p : due) {
            // Asked again, since an earlier entry of this pass may have taken the target with it,
            // for example a child torn down with its parent.
            Object* o = p.target.get();
            if (!o) continue;
            if (p.hide) {
                // Only RequestHide makes entries with hide set, and it takes a GameObject, so the
                // static cast holds.
                auto* go = static_cast<GameObject*>(o);
                if (p.retire) {
                    // Handles go none before any hook runs, as in a teardown.
                    go->RetireHandles();
                    for (auto& c : go->m_components)
                        if (c) c->RetireHandles();
                }
                go->SetActive(false);
                continue;
            }
            if (auto* go = dynamic_cast<GameObject*>(o))
                TearDown(go);
            else if (auto* c = dynamic_cast<Component*>(o))
                TearDown(c);
        }
    }
    MaybeCompact();
}

// The whole subtree is flagged before any hook runs. A hook that leads back to TearDown for any
// part of it then returns at once, and the frame phases pass its components over.
void World::MarkSubtree(GameObject* go) {
    ++hierarchyEpoch;
    go->m_destroying = true;
    for (auto& c : go->m_components) {
        if (!c || c->m_destroying) continue;
        c->m_destroying = true;
    }
    for (Transform* ch : go->m_transform.children())
        if (!ch->gameObject()->m_destroying) MarkSubtree(ch->gameObject());
}

void World::RunTeardownHooks(GameObject* go) {
    // Children finish their hooks before their parent does. The list is copied because a hook may
    // change the hierarchy.
    std::vector<Transform*> kids = go->m_transform.children();
    for (Transform* ch : kids) RunTeardownHooks(ch->gameObject());
    // Every component of the object is disabled before any is destroyed, so
    // an OnDestroy never sees a sibling that still thinks it is running.
    const size_t n = go->m_components.size();
    // Walks by index with the count taken beforehand: a hook may add components, which can move
    // the vector, and the added ones get no teardown hooks here.
    for (size_t i = 0; i < n && i < go->m_components.size(); ++i) {
        Component* c = go->m_components[i].get();
        if (!c) continue;
        c->StopAllCoroutines();
        if (c->m_enabled && go->m_activeInHierarchy && c->m_awoken) SafeCall(c, "OnDisable", [c] { c->OnDisable(); });
    }
    for (size_t i = 0; i < n && i < go->m_components.size(); ++i) {
        Component* c = go->m_components[i].get();
        if (!c) continue;
        // Unlike OnDisable, this does not depend on the component being enabled, active or awoken.
        SafeCall(c, "OnDestroy", [c] { c->OnDestroy(); });
        c->StopAllCoroutines();  // in case OnDestroy started one
    }
}

void World::FreeSubtree(GameObject* go) {
    // The copy is needed because each child detaches itself from this object's list as it is
    // freed.
    std::vector<Transform*> kids = go->m_transform.children();
    for (Transform* ch : kids) FreeSubtree(ch->gameObject());
    if (Transform* p = go->m_transform.parent()) p->DetachChild(&go->m_transform);
    go->m_transform.m_parent = nullptr;
    while (!go->m_components.empty()) {
        // Newest first, and taken out of the list before it is destroyed, so the owner's list does
        // not contain a component whose destructor is running.
        std::unique_ptr<Component> c = std::move(go->m_components.back());
        go->m_components.pop_back();
        c.reset();
    }
    size_t idx = go->m_index;
    if (idx < m_objects.size() && m_objects[idx].get() == go) {
        ++m_deadObjects;
        // This deletes go, so it has to stay the last use of it.
        m_objects[idx].reset();
    }
}

void World::TearDown(GameObject* go) {
    if (!go || go->m_destroying) return;
    // Handles go null before any hook runs, so code reacting to the teardown
    // already sees the whole subtree as none.
    MarkSubtree(go);
    // MarkSubtree sets only the m_destroying flags; this second walk ends the handles. Hooks and
    // freeing follow, in that order, because hooks still need the objects in memory.
    std::function<void(GameObject*)> kill = [&](GameObject* g) {
        g->MarkDead();
        for (auto& c : g->m_components)
            if (c) c->MarkDead();
        for (Transform* ch : g->m_transform.children()) kill(ch->gameObject());
    };
    kill(go);
    RunTeardownHooks(go);
    FreeSubtree(go);
}

// Destroys a single component and leaves its object alive, with the same order as for an object:
// handles, OnDisable, OnDestroy, memory.
void World::TearDown(Component* c) {
    if (!c || c->m_destroying) return;
    GameObject* go = c->m_gameObject;
    ++hierarchyEpoch;
    c->m_destroying = true;
    c->MarkDead();
    c->StopAllCoroutines();
    if (c->m_enabled && go && go->m_activeInHierarchy && c->m_awoken) SafeCall(c, "OnDisable", [c] { c->OnDisable(); });
    SafeCall(c, "OnDestroy", [c] { c->OnDestroy(); });
    c->StopAllCoroutines();
    if (!go) return;
    auto& v = go->m_components;
    // Searched for only after the hooks, since they may have changed the vector. It is moved out
    // before erasing so that the destructor runs on a list that no longer has it.
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it->get() == c) {
            std::unique_ptr<Component> owned = std::move(*it);
            v.erase(it);
            owned.reset();
            break;
        }
    }
}

void World::DestroyAll(bool includePersistent) {
    for (int pass = 0; pass < 16; ++pass) {
        // Roots are gathered before any teardown, as handles: the hooks of one root may destroy
        // another, whose handle is then none and is skipped. A full shutdown repeats, up to 16
        // passes, to catch roots made by OnDestroy.
        std::vector<Ref<GameObject>> roots;
        for (auto& o : m_objects)
            if (o && !o->m_destroying && !o->m_transform.parent() && (includePersistent || !o->m_persistentRoot))
                roots.emplace_back(o.get());
        if (roots.empty()) break;
        // The scene goes before the objects that outlive scenes: its
        // components still reach those services while they are disabled.
        std::stable_partition(roots.begin(), roots.end(), [](const Ref<GameObject>& r) {
            const GameObject* g = r.get();
            return g && !g->m_persistentRoot;
        });
        for (auto& r : roots)
            if (GameObject* g = r.get()) TearDown(g);
        if (!includePersistent) break;  // objects a scene's OnDestroy creates belong to the next scene
    }
    // A scene-only sweep keeps the requests, since some may concern persistent objects;
    // RunDestroyPhase drops those whose target is gone.
    if (includePersistent) m_pending.clear();
    MaybeCompact();
}

void World::ForEachLiveComponent(const std::function<void(Component*)>& fn) {
    ++m_iterating;
    // The count is fixed and slots are read by index, so fn may add components: they are not
    // visited, and a reallocation does no harm.
    const size_t n = m_components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = m_components[i];
        if (c && !c->m_destroying) fn(c);
    }
    --m_iterating;
}

// Closes the null slots once they make up a quarter of an array: of 40 slots, 10 empty ones
// trigger it and 9 do not. Skipped during walks, whose indexes would shift.
void World::MaybeCompact() {
    if (m_iterating > 0) return;
    if (m_deadComponents > 0 && m_deadComponents * 4 >= m_components.size()) {
        size_t w = 0;
        for (size_t i = 0; i < m_components.size(); ++i) {
            if (Component* c = m_components[i]) {
                // Only m_index changes. m_seq stays, so the phase lists need no update.
                c->m_index = w;
                m_components[w++] = c;
            }
        }
        m_components.resize(w);
        m_deadComponents = 0;
    }
    if (m_deadObjects > 0 && m_deadObjects * 4 >= m_objects.size()) {
        size_t w = 0;
        for (size_t i = 0; i < m_objects.size(); ++i) {
            if (m_objects[i]) {
                m_objects[i]->m_index = w;
                // Slot w is already empty here, so the move destroys nothing, and the resize below
                // cuts off only null slots.
                if (w != i) m_objects[w] = std::move(m_objects[i]);
                ++w;
            }
        }
        m_objects.resize(w);
        m_deadObjects = 0;
    }
}

}  // namespace engine::detail
