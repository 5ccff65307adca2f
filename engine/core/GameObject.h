// A named object in a scene: a Transform, a tag, an active flag and the
// components it owns. Objects are owned by the engine (the active scene, or
// the persistent list after DontDestroyOnLoad) and released at the end of the
// frame they are destroyed in; everything else refers to them through Ref<T>.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

namespace detail {
class World;

// dynamic_cast from a component to T, remembered per dynamic type: for one
// complete type the T subobject always sits at the same offset, so after the
// first cast a lookup is a pointer hash instead of a walk over the type's
// bases with string compares.
class CastTable {
public:
    static constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
    // False when the type is not in the table yet.
    bool Find(const std::type_info* type, std::ptrdiff_t& offset) const {
        size_t i = Slot(type);
        for (size_t probe = 0; probe < kSize; ++probe, i = (i + 1) & (kSize - 1)) {
            if (m_keys[i] == type) {
                offset = m_offsets[i];
                return true;
            }
            if (!m_keys[i]) return false;
        }
        return false;
    }
    void Add(const std::type_info* type, std::ptrdiff_t offset) {
        if (m_used * 4 >= kSize * 3) return;  // full enough: the caller keeps casting
        size_t i = Slot(type);
        while (m_keys[i]) i = (i + 1) & (kSize - 1);
        m_keys[i] = type;
        m_offsets[i] = offset;
        ++m_used;
    }

private:
    static constexpr size_t kSize = 256;
    static size_t Slot(const std::type_info* t) {
        auto v = reinterpret_cast<std::uintptr_t>(t);
        return static_cast<size_t>((v >> 4) ^ (v >> 12)) & (kSize - 1);
    }
    const std::type_info* m_keys[kSize] = {};
    std::ptrdiff_t m_offsets[kSize] = {};
    size_t m_used = 0;
};

template <class T>
T* ComponentCast(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        thread_local CastTable table;
        const std::type_info* type = &typeid(*c);
        std::ptrdiff_t offset;
        if (!table.Find(type, offset)) {
            T* t = dynamic_cast<T*>(c);
            offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : CastTable::kNone;
            table.Add(type, offset);
            return t;
        }
        return offset == CastTable::kNone ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
    }
}
// The live components of one class, in creation order, with a null where
// one left (squeezed out now and then). The world keeps one per class it
// has seen and never drops it, so a pointer to it stays good.
struct TypeList {
    const std::type_info* type = nullptr;
    std::vector<Component*> items;
    size_t gaps = 0;
};
const std::deque<TypeList>& TypeLists();
bool IsDestroying(const Component* c);
uint64_t SeqOf(const Component* c);
void ReportFindMismatch(const char* type);

// Which of the world's type lists hold components that are a T. A list is
// classified by one of its components; one that was empty when looked at is
// looked at again once it has some.
template <class T>
class TypeMatches {
public:
    static TypeMatches& Get() {
        static TypeMatches m;
        return m;
    }
    const std::vector<const TypeList*>& lists() {
        const auto& all = TypeLists();
        for (; m_seen < all.size(); ++m_seen) Classify(&all[m_seen]);
        for (size_t i = 0; i < m_unknown.size();) {
            const TypeList* l = m_unknown[i];
            if (Sample(l)) {
                m_unknown.erase(m_unknown.begin() + static_cast<std::ptrdiff_t>(i));
                Classify(l);
            } else {
                ++i;
            }
        }
        return m_lists;
    }

private:
    static Component* Sample(const TypeList* l) {
        for (Component* c : l->items)
            if (c && !IsDestroying(c)) return c;
        return nullptr;
    }
    void Classify(const TypeList* l) {
        Component* c = Sample(l);
        if (!c)
            m_unknown.push_back(l);
        else if (ComponentCast<T>(c))
            m_lists.push_back(l);
    }
    size_t m_seen = 0;
    std::vector<const TypeList*> m_lists, m_unknown;
};

// Beyond this many classes a merge of their lists costs more than one walk
// over every component.
inline constexpr size_t kMaxMergedTypeLists = 8;
}  // namespace detail

class GameObject : public Object {
public:
    // The new object belongs to the active scene, or to its parent's scene.
    static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);
    ~GameObject() override;

    const std::string& name() const { return m_name; }
    void SetName(std::string n);
    const std::string& tag() const { return m_tag; }
    void SetTag(std::string t) { m_tag = std::move(t); }
    bool CompareTag(std::string_view t) const { return m_tag == t; }
    int layer = 0;  // free for game use

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }
    GameObject* parent() const;

    // Constructs T (gameObject() is already valid inside T's constructor),
    // then calls Awake and, if the object is active in the hierarchy, OnEnable.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "T must derive from engine::Component");
        BeginConstruct();
        std::unique_ptr<T> c;
        try {
            c = std::make_unique<T>(std::forward<A>(args)...);
        } catch (...) {
            EndConstruct();
            throw;
        }
        EndConstruct();
        T* raw = c.get();
        Attach(std::move(c), HooksOf<T>());
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : m_components)
            if (c && !c->m_destroying)
                if (auto* t = detail::ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : m_components)
            if (c && !c->m_destroying)
                if (auto* t = detail::ComponentCast<T>(c.get())) out.push_back(t);
        return out;
    }
    // GetComponents without the list: fn(T*) for each, in order; a true
    // from fn stops the walk (and is returned).
    template <class T, class Fn>
    bool ForEachComponent(Fn&& fn) const {
        for (auto& c : m_components)
            if (c && !c->m_destroying)
                if (auto* t = detail::ComponentCast<T>(c.get()))
                    if (fn(t)) return true;
        return false;
    }
    // Searches this object first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* ch : m_transform.children())
            if (auto* t = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent())
            if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    // Active objects of the loaded scene and the persistent ones. A name with
    // '/' is a path from a root object ("Canvas/Panel/Button").
    static GameObject* Find(std::string_view name);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    template <class T>
    static T* FindObjectOfType() {
        T* found = nullptr;
        if (const auto* lists = IndexedLists<T>()) {
            uint64_t best = UINT64_MAX;
            for (const detail::TypeList* l : *lists)
                for (Component* c : l->items)
                    if (c && c->isActiveAndEnabled()) {
                        T* t = detail::ComponentCast<T>(c);
                        if (!t) continue;
                        if (detail::SeqOf(c) < best) {
                            best = detail::SeqOf(c);
                            found = t;
                        }
                        break;
                    }
        } else {
            found = SweepFirst<T>();
        }
#ifndef NDEBUG
        if (found != SweepFirst<T>()) detail::ReportFindMismatch(typeid(T).name());
#endif
        return found;
    }
    template <class T>
    static std::vector<T*> FindObjectsOfType() {
        std::vector<T*> out;
        if (const auto* lists = IndexedLists<T>()) {
            if (lists->size() == 1) {
                for (Component* c : lists->front()->items)
                    if (c && c->isActiveAndEnabled())
                        if (auto* t = detail::ComponentCast<T>(c)) out.push_back(t);
            } else if (!lists->empty()) {
                std::vector<Component*> merged;
                for (const detail::TypeList* l : *lists)
                    for (Component* c : l->items)
                        if (c && c->isActiveAndEnabled()) merged.push_back(c);
                std::sort(merged.begin(), merged.end(),
                          [](const Component* a, const Component* b) { return detail::SeqOf(a) < detail::SeqOf(b); });
                out.reserve(merged.size());
                for (Component* c : merged)
                    if (auto* t = detail::ComponentCast<T>(c)) out.push_back(t);
            }
        } else {
            out = SweepAll<T>();
        }
#ifndef NDEBUG
        if (out != SweepAll<T>()) detail::ReportFindMismatch(typeid(T).name());
#endif
        return out;
    }

    bool persistent() const;  // survives scene changes (its root was marked)

private:
    friend class detail::World;
    friend class Transform;
    friend class Component;
    friend void DontDestroyOnLoad(GameObject* go);

    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> c, uint8_t hooks);
    // A class declares a hook when name lookup of it stops below Component;
    // an overloaded or otherwise odd name counts as declared.
    template <class T>
    static constexpr uint8_t HooksOf() {
        uint8_t h = 0;
        if constexpr (requires { &T::Update; }) {
            if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) h |= detail::kHookUpdate;
        } else {
            h |= detail::kHookUpdate;
        }
        if constexpr (requires { &T::LateUpdate; }) {
            if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
                h |= detail::kHookLateUpdate;
        } else {
            h |= detail::kHookLateUpdate;
        }
        return h;
    }
    void BeginConstruct();
    static void EndConstruct();
    static const std::vector<Component*>& AllComponents();
    // The type lists to search for T, or null when a walk over every
    // component is cheaper.
    template <class T>
    static const std::vector<const detail::TypeList*>* IndexedLists() {
        if constexpr (std::is_same_v<T, Component>) {
            return nullptr;
        } else {
            const auto& lists = detail::TypeMatches<T>::Get().lists();
            return lists.size() <= detail::kMaxMergedTypeLists ? &lists : nullptr;
        }
    }
    template <class T>
    static T* SweepFirst() {
        for (Component* c : AllComponents())
            if (c && c->isActiveAndEnabled())
                if (auto* t = detail::ComponentCast<T>(c)) return t;
        return nullptr;
    }
    template <class T>
    static std::vector<T*> SweepAll() {
        std::vector<T*> out;
        for (Component* c : AllComponents())
            if (c && c->isActiveAndEnabled())
                if (auto* t = detail::ComponentCast<T>(c)) out.push_back(t);
        return out;
    }
    void RefreshActive(bool parentActive);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !m_activeInHierarchy) return;
        for (auto& c : m_components)
            if (c && !c->m_destroying)
                if (auto* t = detail::ComponentCast<T>(c.get())) out.push_back(t);
        for (Transform* ch : m_transform.children()) ch->gameObject()->CollectInChildren<T>(out, includeInactive);
    }

    std::string m_name;
    std::string m_tag = "Untagged";
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_persistentRoot = false;
    bool m_destroying = false;
    Transform m_transform{this};
    std::vector<std::unique_ptr<Component>> m_components;
    size_t m_index = static_cast<size_t>(-1);  // slot in the world's object list
};

// Deferred to the end of the frame (after `delaySeconds` of scaled time).
// Works on a GameObject (with its children) or a single Component; calling it
// again is harmless. Null or already destroyed objects are ignored.
void Destroy(Object* obj, float delaySeconds = 0);
// Makes the object inactive after `delaySeconds`, at the point of the frame
// where Destroy would have destroyed it: a pool that hides what it used to
// destroy keeps the frames the same. A Destroy of the object wins. With
// `retireHandles` every handle to the object and to its own components reads
// as none from then on, as after a destroy (its children's are kept).
void HideLater(GameObject* go, float delaySeconds, bool retireHandles = false);
// A pooled object taken again: its objects and components get fresh creation
// numbers and it becomes its parent's last child, so the frame phases,
// searches and drawing meet it where they would meet a newly made one.
void Renew(GameObject* go);
// Tears down at once. For tests and teardown only: never call it on an object
// whose hook is running further up the stack.
void DestroyImmediate(Object* obj);
// Marks the object's root to survive scene changes.
void DontDestroyOnLoad(GameObject* go);

inline bool Component::isActiveAndEnabled() const {
    return m_enabled && m_gameObject && m_gameObject->activeInHierarchy();
}

template <class T>
T* Component::GetComponent() const {
    return m_gameObject ? m_gameObject->GetComponent<T>() : nullptr;
}

}  // namespace engine
