// Row and column layout, content size fitting and the layout pass.
#include "engine/gfx/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/gfx/ui/RectTransform.h"

namespace engine::ui {

// Sizes and places children in rows and columns, and runs the pass that drives this over a
// subtree. Each axis takes two walks: children first to gather totals, then parents first to hand
// out sizes, because a child's share depends on its parent's final size. Groups carry their totals
// from the first walk to the second in m_min, m_preferred and m_flexible, so placing along the
// main axis needs the calculation for that axis to have run. Transforms are synced once, after
// both axes.
float AnchorFractionX(TextAnchor a) { return float(int(a) % 3) * 0.5f; }
// Integer division picks the row: MiddleRight is 5, so 5 / 3 = 1 gives 0.5 down, while 5 % 3 = 2
// gives 1 across.
float AnchorFractionY(TextAnchor a) { return float(int(a) / 3) * 0.5f; }

namespace {
float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

std::vector<RectTransform*> LayoutGroup::rectChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* ch : transform().children()) {
        GameObject* go = ch->gameObject();
        if (!go->activeInHierarchy()) continue;
        auto* rt = go->GetComponent<RectTransform>();
        if (!rt || LayoutUtility::IgnoresLayout(rt)) continue;
        out.push_back(rt);
    }
    return out;
}

void LayoutGroup::SetTotals(int axis, float min, float preferred, float flexible) {
    m_min[axis] = min;
    m_preferred[axis] = preferred;
    m_flexible[axis] = flexible;
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    if (!child) return;
    float anchor = axis == 0 ? 0.f : 1.f;  // measured from the left / the top
    // Both anchors meet on one edge, so sizeDelta below is the whole size and not an addition to a
    // stretched span.
    At(child->anchorMin, axis) = anchor;
    At(child->anchorMax, axis) = anchor;
    At(child->sizeDelta, axis) = size;
    // pos runs to the child's near edge, anchoredPosition to its pivot. Vertically the sign flips
    // because y grows upwards: pos 10, size 40 and pivot 0.5 give -10 - 20 = -30.
    if (axis == 0)
        child->anchoredPosition.x = pos + size * child->pivot.x;
    else
        child->anchoredPosition.y = -pos - size * (1.f - child->pivot.y);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
    if (!child) return;
    SetChildAlongAxis(child, axis, pos, At(child->size(), axis));
}

namespace {
struct ChildSizes {
    float min, preferred, flexible;
};
ChildSizes GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand) {
    ChildSizes s;
    if (!controlSize) {
        // A child the group does not control reports its current size as both min and preferred,
        // so interpolating between them cannot change it.
        s.min = s.preferred = At(child->size(), axis);
        s.flexible = 0;
    } else {
        s.min = LayoutUtility::GetMinSize(child, axis);
        s.preferred = LayoutUtility::GetPreferredSize(child, axis);
        s.flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Forced expansion gives a weight of at least 1; a child that asks for 3 keeps 3.
    if (forceExpand) s.flexible = std::max(s.flexible, 1.f);
    return s;
}
}  // namespace

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    float combinedPadding = axis == 0 ? padding.horizontal() : padding.vertical();
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True across the stacking direction: a column on axis 0 gives true != false, a row on axis 1
    // gives false != true. There the largest child decides the total; along the stack the children
    // add up.
    bool alongOtherAxis = isVertical != (axis == 1);
    auto children = rectChildren();
    for (RectTransform* child : children) {
        ChildSizes s = GetChildSizes(child, axis, controlSize, forceExpand);
        if (alongOtherAxis) {
            totalMin = std::max(s.min + combinedPadding, totalMin);
            totalPreferred = std::max(s.preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(s.flexible, totalFlexible);
        } else {
            totalMin += s.min + spacing;
            totalPreferred += s.preferred + spacing;
            totalFlexible += s.flexible;
        }
    }
    // The loop adds a gap after every child, one too many: three children of 30 with spacing 10
    // reach 120, and the last gap comes off to leave 110. An empty group added none.
    if (!alongOtherAxis && !children.empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetTotals(axis, totalMin, totalPreferred, totalFlexible);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    float size = At(self->size(), axis);
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float alignment = axis == 0 ? AnchorFractionX(childAlignment) : AnchorFractionY(childAlignment);
    float padStart = axis == 0 ? padding.left : padding.top;
    float combinedPadding = axis == 0 ? padding.horizontal() : padding.vertical();
    bool alongOtherAxis = isVertical != (axis == 1);
    auto children = rectChildren();
    auto startOffset = [&](float requiredWithoutPadding) {
        // Size 200 with content 120 and padding 20 leaves 60, so centring starts 30 past the
        // padding. When content is too large the surplus is negative and centred content spills
        // over both ends.
        float surplus = size - (requiredWithoutPadding + combinedPadding);
        return padStart + surplus * alignment;
    };

    if (alongOtherAxis) {
        float inner = size - combinedPadding;
        for (RectTransform* child : children) {
            ChildSizes s = GetChildSizes(child, axis, controlSize, forceExpand);
            // A flexible child may fill the inner space, others stop at preferred: with size 120,
            // inner 100, min 20 and preferred 60 the results are 100 and 60. The inner max keeps
            // the upper bound from falling below s.min, which std::clamp requires.
            float required = std::clamp(inner, s.min, std::max(s.min, s.flexible > 0 ? size : s.preferred));
            float start = startOffset(required);
            if (controlSize) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                // The child keeps its size and is aligned within the cell it would have filled.
                float offsetInCell = (required - At(child->size(), axis)) * alignment;
                SetChildAlongAxis(child, axis, start + offsetInCell);
            }
        }
        return;
    }

    // Only the local list is reversed, so the sibling order in the hierarchy stays as it was.
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    float pos = padStart;
    float itemFlexMultiplier = 0;
    float surplus = size - m_preferred[axis];
    // Spare space goes one of two ways. With no flexible weight the block moves as a whole by the
    // alignment; otherwise it is shared by weight, so 100 spare over weights 1 and 3 is 25 per
    // unit, giving 25 and 75.
    if (surplus > 0) {
        if (m_flexible[axis] <= 0)
            pos = startOffset(m_preferred[axis] - combinedPadding);
        else
            itemFlexMultiplier = surplus / m_flexible[axis];
    }
    float minMaxLerp = 0;
    // Between the totals each child shrinks by the same fraction: min 100, preferred 200 and size
    // 150 give 0.5. Below the minimum it stays 0 and children overflow. Equal totals skip the
    // division by zero.
    if (m_min[axis] != m_preferred[axis])
        minMaxLerp = Clamp01((size - m_min[axis]) / (m_preferred[axis] - m_min[axis]));
    for (RectTransform* child : children) {
        ChildSizes s = GetChildSizes(child, axis, controlSize, forceExpand);
        float childSize = LerpUnclamped(s.min, s.preferred, minMaxLerp) + s.flexible * itemFlexMultiplier;
        if (controlSize) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            float offsetInCell = (childSize - At(child->size(), axis)) * alignment;
            SetChildAlongAxis(child, axis, pos + offsetInCell);
        }
        pos += childSize + spacing;
    }
}

void ContentSizeFitter::SetLayout(int axis) {
    FitMode fit = axis == 0 ? horizontalFit : verticalFit;
    if (fit == FitMode::Unconstrained) return;
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    // The sizes come from the components on this same object, including a group's totals, so the
    // calculation walk for this axis must have run first.
    float s = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(axis == 0 ? Axis::Horizontal : Axis::Vertical, s);
}

namespace {

// Layout runs every frame over whole canvases: the walk allocates nothing.
// Layout hooks never reparent, so the children list is read in place.
template <class F>
void ForEachChildRect(RectTransform* rt, F&& fn) {
    const std::vector<Transform*>& kids = rt->transform().children();
    for (size_t i = 0; i < kids.size(); ++i) {
        GameObject* go = kids[i]->gameObject();
        if (!go->activeInHierarchy()) continue;
        // A child without a RectTransform is passed over together with everything below it.
        if (auto* c = go->GetComponent<RectTransform>()) fn(c);
    }
}

void CalcPass(RectTransform* rt, int axis) {
    // Children go first because a group's totals are built from the values its children report.
    ForEachChildRect(rt, [axis](RectTransform* c) { CalcPass(c, axis); });
    for (auto& comp : rt->gameObject()->components()) {
        auto* e = engine::detail::ComponentCast<ILayoutElement>(comp.get());
        if (!e || !comp->isActiveAndEnabled()) continue;
        if (axis == 0)
            e->CalculateLayoutInputHorizontal();
        else
            e->CalculateLayoutInputVertical();
    }
}

void SetPass(RectTransform* rt, int axis) {
    GameObject* go = rt->gameObject();
    // Most objects have neither: look before gathering them.
    bool fitters = false, groups = false;
    for (auto& comp : go->components()) {
        if (!comp) continue;
        fitters = fitters || engine::detail::ComponentCast<ContentSizeFitter>(comp.get());
        groups = groups || engine::detail::ComponentCast<LayoutGroup>(comp.get());
    }
    // Fitters run before groups on the same object: a group divides the object's current size,
    // which a fitter may be about to change.
    if (fitters) {
        for (ContentSizeFitter* f : go->GetComponents<ContentSizeFitter>())
            if (f->isActiveAndEnabled()) f->SetLayout(axis);
    }
    if (groups) {
        for (LayoutGroup* g : go->GetComponents<LayoutGroup>()) {
            if (!g->isActiveAndEnabled()) continue;
            if (axis == 0)
                g->SetLayoutHorizontal();
            else
                g->SetLayoutVertical();
        }
    }
    // Descend last, so that nested groups divide the size their parent has just given them.
    ForEachChildRect(rt, [axis](RectTransform* c) { SetPass(c, axis); });
}

void SyncPass(RectTransform* rt) {
    // The parent is synced before its children, going down the tree.
    rt->SyncTransform();
    ForEachChildRect(rt, [](RectTransform* c) { SyncPass(c); });
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (!root || !root->gameObject()->activeInHierarchy()) return;
    // Widths first: a text's height depends on the width it wraps to.
    for (int axis = 0; axis < 2; ++axis) {
        CalcPass(root, axis);
        SetPass(root, axis);
    }
    root->SyncChain();
    SyncPass(root);
}

}  // namespace engine::ui
