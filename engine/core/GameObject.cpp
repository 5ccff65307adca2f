// Game objects: creation, activation, component attachment, lookups, destroy.
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

using detail::World;

// Objects and components register with the World, which owns every GameObject made by Create, and
// the lookups walk its object list. The World also keeps a count per name that the constructor,
// SetName and the destructor hold in step, so name lookups can give up early. Active state is
// cached per object and pushed down the tree by RefreshActive, which also runs the enable and
// disable hooks. Deferred destroy and hide requests go to the World, while DestroyImmediate tears
// down within the call.
GameObject::GameObject(std::string name) : m_name(std::move(name)) { World::Get().CountName(m_name, +1); }

GameObject::~GameObject() {
    World::Get().CountName(m_name, -1);
    MarkDead();
    // Normally empty here (teardown freed them); this covers objects released
    // without the lifecycle, e.g. by a test harness.
    while (!m_components.empty()) m_components.pop_back();
    ++detail::hierarchyEpoch;
    // Children are not destroyed here. They become roots, so none keeps a pointer to this freed
    // transform.
    for (Transform* ch : m_transform.m_children) ch->m_parent = nullptr;
    if (m_transform.m_parent) m_transform.m_parent->DetachChild(&m_transform);
}

// The count has to follow the name: Find and FindPath return null without looking at any object
// when it says nobody has that name.
void GameObject::SetName(std::string n) {
    World::Get().CountName(m_name, -1);
    m_name = std::move(n);
    World::Get().CountName(m_name, +1);
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    std::unique_ptr<GameObject> go(new GameObject(std::move(name)));
    GameObject* raw = go.get();
    World::Get().AddObject(std::move(go));
    if (parent && parent->IsAlive()) raw->m_transform.SetParent(&parent->m_transform, false);
    return raw;
}

GameObject* GameObject::parent() const {
    Transform* p = m_transform.parent();
    return p ? p->gameObject() : nullptr;
}

// Only the root's flag counts, so an object's answer can change when it is moved under another
// root.
bool GameObject::persistent() const {
    const GameObject* g = this;
    while (g->parent()) g = g->parent();
    return g->m_persistentRoot;
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    GameObject* p = parent();
    RefreshActive(p ? p->m_activeInHierarchy : true);
}

// Stops at the first object whose effective state does not change. With an inactive child under a
// parent being shown, the child computes true && false, equals its cached false, and its whole
// subtree is left alone.
void GameObject::RefreshActive(bool parentActive) {
    const bool now = parentActive && m_activeSelf;
    if (now == m_activeInHierarchy) return;
    m_activeInHierarchy = now;
    if (!m_destroying) {
        // Indexed, with the size read again each round, because a hook may attach components and
        // reallocate the vector.
        for (size_t i = 0; i < m_components.size(); ++i) {
            Component* c = m_components[i].get();
            if (!c || c->m_destroying || !c->m_enabled || !c->m_awoken) continue;
            if (now) {
                World::Get().BecameActive(c);
                detail::SafeCall(c, "OnEnable", [c] { c->OnEnable(); });
            } else {
                c->StopAllCoroutines();
                detail::SafeCall(c, "OnDisable", [c] { c->OnDisable(); });
            }
        }
    }
    // A copy, as a child's OnEnable or OnDisable may move children about; a
    // few fit on the stack, so showing and hiding small objects allocates nothing.
    const std::vector<Transform*>& children = m_transform.children();
    if (children.size() <= 8) {
        Transform* kids[8];
        const size_t n = children.size();
        std::copy(children.begin(), children.end(), kids);
        // Passes the member rather than `now`: a hook above may have called SetActive again, and
        // the children must follow the latest state.
        for (size_t i = 0; i < n; ++i) kids[i]->gameObject()->RefreshActive(m_activeInHierarchy);
    } else {
        std::vector<Transform*> kids = children;
        for (Transform* ch : kids) ch->gameObject()->RefreshActive(m_activeInHierarchy);
    }
}

void GameObject::BeginConstruct() { World::Get().constructing.push_back(this); }
void GameObject::EndConstruct() { World::Get().constructing.pop_back(); }

const std::vector<Component*>& GameObject::AllComponents() { return World::Get().components(); }

// Awake runs even on an inactive object; OnEnable then waits until RefreshActive turns the object
// on.
void GameObject::Attach(std::unique_ptr<Component> c, uint8_t hooks) {
    Component* raw = c.get();
    raw->m_gameObject = this;
    raw->m_hooks = hooks;
    m_components.push_back(std::move(c));
    ++detail::hierarchyEpoch;
    World::Get().AddComponent(raw);
    // Awake may destroy this very component, so `raw` is touched afterwards only while this
    // reference still holds.
    Ref<Component> alive(raw);
    raw->m_awoken = true;
    if (!detail::SafeCall(raw, "Awake", [raw] { raw->Awake(); }) && alive) {
        // Never enabled, so never disabled either.
        raw->m_failed = true;
        // RefreshActive skips components that are not awoken, which keeps a failed one out of
        // later activations.
        raw->m_awoken = false;
    }
    if (alive && !raw->m_destroying && !raw->m_failed && raw->isActiveAndEnabled()) {
        World::Get().BecameActive(raw);
        detail::SafeCall(raw, "OnEnable", [raw] { raw->OnEnable(); });
    }
}

namespace {

// Splits at the first slash: "Menu/Panel/Title" looks for an active root "Menu", then for
// "Panel/Title" below it. Roots may share a name, so a miss under one goes on to the next.
GameObject* FindPath(std::string_view path) {
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest = path.substr(slash + 1);
    if (!World::Get().AnyNamed(rootName)) return nullptr;
    for (auto& o : World::Get().objects()) {
        if (!o || !o->IsAlive() || o->parent() || !o->activeInHierarchy() || o->name() != rootName) continue;
        Transform* t = o->transform().Find(rest);
        if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
    }
    return nullptr;
}

}  // namespace

GameObject* GameObject::Find(std::string_view name) {
    if (name.find('/') != std::string_view::npos) {
        if (!name.empty() && name[0] == '/') name.remove_prefix(1);
        return FindPath(name);
    }
    // Most lookups are for something that is not there (a dialog not open):
    // the name count answers those without a walk over every object.
    if (!World::Get().AnyNamed(name)) return nullptr;
    for (auto& o : World::Get().objects())
        if (o && o->name() == name && o->IsAlive() && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (auto& o : World::Get().objects())
        if (o && o->IsAlive() && o->activeInHierarchy() && o->m_tag == tag) out.push_back(o.get());
    return out;
}

void Destroy(Object* obj, float delaySeconds) { World::Get().RequestDestroy(obj, delaySeconds); }

void HideLater(GameObject* go, float delaySeconds, bool retireHandles) {
    World::Get().RequestHide(go, delaySeconds, retireHandles);
}

void Renew(GameObject* go) { World::Get().Renew(go); }

void DestroyImmediate(Object* obj) {
    if (!obj || !obj->IsAlive()) return;
    if (auto* go = dynamic_cast<GameObject*>(obj))
        World::Get().TearDown(go);
    else if (auto* c = dynamic_cast<Component*>(obj))
        World::Get().TearDown(c);
}

// Marks the root because persistent() reads the flag there; everything else under that root
// becomes persistent too.
void DontDestroyOnLoad(GameObject* go) {
    if (!go || !go->IsAlive()) return;
    GameObject* root = go;
    while (root->parent()) root = root->parent();
    if (root != go)
        log::Warning("DontDestroyOnLoad on '" + go->name() + "', which is not a root: keeping its root '" +
                     root->name() + "' instead");
    root->m_persistentRoot = true;
}

}  // namespace engine
