// Group alpha, interactability and raycast blocking over a subtree.
#include "engine/gfx/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine::ui {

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
}  // namespace engine::ui
