// Combining the layout values of an element's layout components.
#include "engine/gfx/ui/LayoutElement.h"

#include <algorithm>
#include <climits>

#include "engine/core/GameObject.h"
#include "engine/gfx/ui/RectTransform.h"

namespace engine::ui {

namespace {
// Resolves one layout number for an element by polling its active ILayoutElement components and
// letting priority decide between them. The public getters pick the accessor for the axis, 0 for
// width and 1 for height, and hand it to one shared walk. Nothing is cached here, so a result is
// only as fresh as the values the components hold at the call.
template <class F>
float Property(const RectTransform* rt, F&& get, float fallback) {
    if (!rt) return fallback;
    float best = fallback;
    int bestPriority = INT_MIN;
    for (auto& c : rt->gameObject()->components()) {
        auto* e = dynamic_cast<ILayoutElement*>(c.get());
        if (!e || !c->isActiveAndEnabled()) continue;
        float v = get(*e);
        // Unset values drop out before priorities are compared: a LayoutElement at priority 1 with
        // no minimum leaves a group's 80 at priority 0 standing.
        if (v < 0) continue;
        int p = e->layoutPriority();
        if (p > bestPriority) {
            best = v;
            bestPriority = p;
        } else if (p == bestPriority && v > best) {
            best = v;
        }
    }
    return best;
}
}  // namespace

float LayoutUtility::GetMinSize(const RectTransform* rt, int axis) {
    return axis == 0 ? Property(
                           rt, [](const ILayoutElement& e) { return e.minWidth(); }, 0.f)
                     : Property(
                           rt, [](const ILayoutElement& e) { return e.minHeight(); }, 0.f);
}

float LayoutUtility::GetPreferredSize(const RectTransform* rt, int axis) {
    float pref = axis == 0 ? Property(
                                 rt, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0.f)
                           : Property(
                                 rt, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0.f);
    // A preferred 40 with a minimum of 60 gives 60, so callers can interpolate from min to
    // preferred without running backwards.
    return std::max(pref, GetMinSize(rt, axis));
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rt, int axis) {
    return axis == 0 ? Property(
                           rt, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0.f)
                     : Property(
                           rt, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0.f);
}

bool LayoutUtility::IgnoresLayout(const RectTransform* rt) {
    if (!rt) return true;
    // One enabled component with the flag is enough; a disabled one has no say.
    for (LayoutElement* le : rt->gameObject()->GetComponents<LayoutElement>())
        if (le->enabled() && le->ignoreLayout) return true;
    return false;
}

}  // namespace engine::ui
