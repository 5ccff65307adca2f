// Mutually exclusive toggles.
#include "engine/gfx/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/gfx/ui/Toggle.h"

namespace engine::ui {

// Keeps a list of references to the member toggles and applies exclusivity by changing their state
// directly. Registering ignores null and toggles already listed; unregistering also sweeps out
// references whose toggle is gone.
void ToggleGroup::RegisterToggle(Toggle* t) {
    if (!t) return;
    for (auto& r : m_toggles)
        if (r.get() == t) return;
    m_toggles.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
    std::erase_if(m_toggles, [t](const Ref<Toggle>& r) { return !r || r.get() == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* t, bool notify) {
    // Walks a copy because an onValueChanged listener may register or unregister toggles, which
    // would invalidate an iteration over m_toggles. The null check then skips toggles destroyed by
    // an earlier listener.
    std::vector<Ref<Toggle>> copy = m_toggles;
    for (auto& r : copy) {
        Toggle* o = r.get();
        if (!o || o == t || !o->isOn()) continue;
        o->m_isOn = false;  // direct: the group rule must not refuse this
        o->PlayEffect(o->toggleTransition == Toggle::ToggleTransition::None);
        if (notify) o->onValueChanged.Invoke(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(m_toggles.begin(), m_toggles.end(), [](const Ref<Toggle>& r) { return r && r->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& r : m_toggles)
        if (r && r->isOn()) out.push_back(r.get());
    return out;
}

void ToggleGroup::OnDestroy() { m_toggles.clear(); }

}  // namespace engine::ui
