// Group alpha, interactability and raycast blocking over a subtree.
#include "engine/gfx/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine::ui {

float CanvasGroup::effectiveAlpha() const {
    float a = 1.f;
    for (const GameObject* g = gameObject(); g; g = g->parent()) {
        for (CanvasGroup* cg : g->GetComponents<CanvasGroup>()) {
            if (!cg->enabled()) continue;
            a *= cg->alpha;
            if (cg->ignoreParentGroups) return a;
        }
    }
    return a;
}

namespace {
template <class F>
bool GroupsAllow(const GameObject* go, F&& flag) {
    for (const GameObject* g = go; g; g = g->parent()) {
        bool stop = false;
        for (CanvasGroup* cg : g->GetComponents<CanvasGroup>()) {
            if (!cg->enabled()) continue;
            if (!flag(*cg)) return false;
            if (cg->ignoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    return true;
}
}  // namespace

bool GroupsAllowInteraction(const GameObject* go) {
    return GroupsAllow(go, [](const CanvasGroup& g) { return g.interactable; });
}
}  // namespace engine::ui
