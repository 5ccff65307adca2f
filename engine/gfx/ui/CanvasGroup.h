// Group controls over a whole subtree: alpha multiplies every graphic below,
// interactable=false disables every widget below, blocksRaycasts=false makes
// the subtree invisible to taps (touches fall through to what lies beneath).
#pragma once

#include "engine/core/Component.h"

namespace engine::ui {

class CanvasGroup : public Component {
public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Product of this group's alpha and the enclosing ones (stopping at one
    // that ignores its parents).
    float effectiveAlpha() const;
};

// Whether groups above `go` (itself included) allow interaction / raycasts.
bool GroupsAllowInteraction(const GameObject* go);

}  // namespace engine::ui
