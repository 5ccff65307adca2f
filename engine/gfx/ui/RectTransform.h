// The rectangle of an interface element, placed relative to its parent's
// rectangle: anchors (fractions of the parent), a pivot (fraction of itself),
// a size delta and an anchored position. Units are canvas units (reference
// pixels on a scaled screen canvas, world units on a world canvas); y points
// up. The object's Transform carries the resulting local position, so scale
// and rotation tweens on the transform work on interface elements too, and
// moving the transform directly moves the anchored position with it.
#pragma once

#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine::ui {

enum class Axis { Horizontal = 0, Vertical = 1 };
enum class Edge { Left, Right, Top, Bottom };

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 anchoredPosition{0, 0};

    // The rectangle in its own space: (x, y) is the bottom-left corner
    // relative to the pivot, so x = -pivot.x * width.
    Rect rect() const;
    Vec2 size() const;

    // Offsets of the lower-left / upper-right corners from their anchors.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);

    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Anchors at the parent's corners with zero offsets: fills the parent.
    void Stretch(float left = 0, float right = 0, float top = 0, float bottom = 0);
    // Both anchors and the pivot at one point of the parent, with a fixed size.
    void Place(Vec2 anchorAndPivot, Vec2 position, Vec2 size);

    // Corners in world space (screen points for a screen canvas), clockwise
    // from bottom-left, after bringing the transforms of its ancestors up to
    // date.
    std::array<Vec2, 4> GetWorldCorners();
    // The rectangle of the parent element (the root canvas's for the root).
    RectTransform* parentRect() const;

    // Writes the placement into the Transform. Picks up any direct move of
    // the transform since the last call into anchoredPosition first.
    void SyncTransform();
    // SyncTransform for this element and every ancestor, root first.
    void SyncChain();

    static RectTransform* Of(const GameObject* go) { return go ? go->GetComponent<RectTransform>() : nullptr; }

    void Awake() override;

private:
    Vec2 PivotInParent() const;
    Vec3 m_synced{};
    bool m_hasSynced = false;
};

// New interface object with a RectTransform (parent may be null).
GameObject* CreateUIObject(std::string name, GameObject* parent);

class RectTransformUtility {
public:
    // Screen point (pixels, bottom-left origin) to a point in the element's
    // own space (pivot origin). False if the point cannot be mapped (a world
    // canvas without a camera).
    static bool ScreenPointToLocalPointInRectangle(RectTransform* rect, Vec2 screenPoint, Vec2& localPoint);
    static bool RectangleContainsScreenPoint(RectTransform* rect, Vec2 screenPoint);
    // Axis-aligned bounds of the element on screen (screen points).
    static Rect ScreenRect(RectTransform* rect);
};

}  // namespace engine::ui
