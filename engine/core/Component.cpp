// Component basics: enable flag and the routines it owns.
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace detail {
RoutineHandle StartTask(Component* owner, Routine r);
void StopTask(const std::weak_ptr<RoutineTask>& t);
}  // namespace detail

using detail::World;

// The owner is the top of the world's constructing stack, so m_gameObject is set before a derived
// constructor's body runs. With an empty stack it stays null, and transform() would then
// dereference null.
Component::Component() {
    auto& stack = World::Get().constructing;
    if (!stack.empty()) m_gameObject = stack.back();
}

Component::~Component() {
    MarkDead();
    StopAllCoroutines();
    World::Get().RemoveComponentSlot(this);
}

Transform& Component::transform() const { return m_gameObject->transform(); }

void Component::SetEnabled(bool e) {
    if (e == m_enabled) return;
    ++detail::hierarchyEpoch;
    // Active state is sampled on both sides of the flag change, so a component whose object is
    // inactive changes its flag without getting a hook.
    const bool was = isActiveAndEnabled();
    m_enabled = e;
    // Before Awake, or once destruction has begun, only the flag changes.
    if (m_destroying || !m_awoken) return;
    const bool now = isActiveAndEnabled();
    if (was && !now) {
        StopAllCoroutines();
        detail::SafeCall(this, "OnDisable", [this] { OnDisable(); });
    } else if (!was && now) {
        World::Get().BecameActive(this);
        detail::SafeCall(this, "OnEnable", [this] { OnEnable(); });
    }
}

RoutineHandle Component::StartCoroutine(Routine r) {
    if (!r.valid()) return {};
    if (m_destroying || !IsAlive() || !isActiveAndEnabled()) {
        log::Warning("StartCoroutine refused: component on '" +
                     (m_gameObject ? m_gameObject->name() : std::string("?")) + "' is not active and enabled");
        return {};
    }
    // Expired entries are swept only when the vector is full, for example 8 entries at capacity 8,
    // just before another entry would force it to grow.
    if (m_routines.size() >= 8 && m_routines.size() == m_routines.capacity())
        std::erase_if(m_routines, [](const std::weak_ptr<detail::RoutineTask>& w) { return w.expired(); });
    return detail::StartTask(this, std::move(r));
}

void Component::StopCoroutine(RoutineHandle& h) { h.Stop(); }

void Component::StopAllCoroutines() {
    if (m_routines.empty()) return;
    // The list is moved out first, so code run by StopTask can't disturb this loop by changing
    // m_routines.
    auto tasks = std::move(m_routines);
    m_routines.clear();
    for (auto& t : tasks) detail::StopTask(t);
}

}  // namespace engine
