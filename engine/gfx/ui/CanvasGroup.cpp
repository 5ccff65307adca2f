// Group alpha, interactability and raycast blocking over a subtree.
#include "engine/gfx/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine::ui {

// Climbs from an object through its parents and folds the CanvasGroups found there into one
// answer, a product of alphas or a yes or no. Disabled groups are skipped, and one with
// ignoreParentGroups ends the climb at its object. CanvasGroupChain answers the interaction
// question from a stored list of groups, refilled when the hierarchy epoch changes.
float CanvasGroup::effectiveAlpha() const {
    float a = 1.f;
    for (const GameObject* g = gameObject(); g; g = g->parent()) {
        const bool last = g->ForEachComponent<CanvasGroup>([&a](CanvasGroup* cg) {
            if (!cg->enabled()) return false;
            a *= cg->alpha;
            return cg->ignoreParentGroups;
        });
        if (last) return a;
    }
    return a;
}

namespace {
template <class F>
bool GroupsAllow(const GameObject* go, F&& flag) {
    for (const GameObject* g = go; g; g = g->parent()) {
        bool stop = false, refused = false;
        g->ForEachComponent<CanvasGroup>([&](CanvasGroup* cg) {
            if (!cg->enabled()) return false;
            // The assignment records the refusal and also returns true from the callback.
            if (!flag(*cg)) return refused = true;
            if (cg->ignoreParentGroups) stop = true;
            return false;
        });
        if (refused) return false;
        if (stop) break;
    }
    return true;
}
}  // namespace

bool GroupsAllowInteraction(const GameObject* go) {
    return GroupsAllow(go, [](const CanvasGroup& g) { return g.interactable; });
}

// The stored links depend on the epoch, not on go, so one chain must serve one object only.
bool CanvasGroupChain::AllowInteraction(const GameObject* go) {
    if (!m_found || m_epoch != detail::hierarchyEpoch) {
        m_links.clear();
        size_t depth = 0;
        for (const GameObject* g = go; g; g = g->parent(), ++depth)
            g->ForEachComponent<CanvasGroup>([&](CanvasGroup* cg) {
                m_links.push_back({cg, depth});
                return false;
            });
        m_epoch = detail::hierarchyEpoch;
        m_found = true;
    }
    // As GroupsAllow: a group that ignores its parents ends the walk after
    // the other groups of its object.
    size_t stopAfter = SIZE_MAX;
    // Links run from the object upwards. If a group at depth 1 ignores its parents, others at
    // depth 1 still count and depth 2 ends the loop.
    for (const Link& l : m_links) {
        if (l.depth > stopAfter) break;
        if (!l.group->enabled()) continue;
        if (!l.group->interactable) return false;
        if (l.group->ignoreParentGroups) stopAfter = l.depth;
    }
    return true;
}
}  // namespace engine::ui
