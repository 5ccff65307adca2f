// Layout groups arrange their active children in a row or a column from the
// children's layout sizes; ContentSizeFitter sizes an element to its own
// preferred size (a scroll list's content growing with its items). Layout
// runs every frame before drawing and before raycasts; LayoutRebuilder forces
// it at once when code needs the result in the same frame.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/gfx/ui/LayoutElement.h"

namespace engine::ui {

class RectTransform;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
// 0 left/top, 0.5 centre, 1 right/bottom.
float AnchorFractionX(TextAnchor a);
float AnchorFractionY(TextAnchor a);  // from the top

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

class LayoutGroup : public Component, public ILayoutElement {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    float minWidth() const override { return m_min[0]; }
    float preferredWidth() const override { return m_preferred[0]; }
    float flexibleWidth() const override { return m_flexible[0]; }
    float minHeight() const override { return m_min[1]; }
    float preferredHeight() const override { return m_preferred[1]; }
    float flexibleHeight() const override { return m_flexible[1]; }

    // Children taking part (active, not ignoring layout), in sibling order.
    std::vector<RectTransform*> rectChildren() const;

    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;

protected:
    void SetTotals(int axis, float min, float preferred, float flexible);
    void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
    void SetChildAlongAxis(RectTransform* child, int axis, float pos);  // keeps its size
    float m_min[2] = {0, 0}, m_preferred[2] = {0, 0}, m_flexible[2] = {-1, -1};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool reverseArrangement = false;

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override { CalcAlongAxis(0, false); }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override { CalcAlongAxis(0, true); }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void SetLayout(int axis);
};

class LayoutRebuilder {
public:
    // Runs the layout of the subtree under `root` now (both axes).
    static void ForceRebuildLayoutImmediate(RectTransform* root);
    // Layout runs every frame anyway; kept so callers can state intent.
    static void MarkLayoutForRebuild(RectTransform*) {}
};

}  // namespace engine::ui
