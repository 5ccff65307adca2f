// Group controls over a whole subtree: alpha multiplies every graphic below,
// interactable=false disables every widget below, blocksRaycasts=false makes
// the subtree invisible to taps (touches fall through to what lies beneath).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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

// The same answer for a widget that asks every frame: the groups over its
// object are looked up again only after the hierarchy changed; their
// settings are read each time.
class CanvasGroupChain {
public:
    bool AllowInteraction(const GameObject* go);

private:
    struct Link {
        CanvasGroup* group;
        size_t depth;  // 0: on the object itself, 1: its parent, ...
    };
    std::vector<Link> m_links;
    uint64_t m_epoch = 0;
    bool m_found = false;
};

}  // namespace engine::ui
