// Rectangle placement of interface elements and the conversions between
// screen points and element space.
#include "engine/gfx/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/gfx/render/Camera.h"
#include "engine/gfx/ui/Canvas.h"

namespace engine::ui {

namespace {
// Turns anchors, pivot, size delta and anchored position into a local position on the Transform,
// and maps between screen points and element space. Sizes and pivot positions are computed on
// demand by recursing through parentRect; the only remembered result is the position last written
// to the transform, which lets SyncTransform tell a direct move of the transform from a change of
// placement. Conversions through world space need current transforms, so they run SyncChain before
// reading them.
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

void RectTransform::Awake() {}

// Looks at the direct parent only: a parent object without a RectTransform gives null, and this
// element then counts as a root.
RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Vec2 RectTransform::size() const {
    const RectTransform* p = parentRect();
    if (!p) return sizeDelta;
    // With a parent 400 wide, anchors at 0.25 and 0.75 and sizeDelta.x 20, the width is 400 * 0.5
    // + 20 = 220. Equal anchors make sizeDelta the size itself.
    return Mul(p->size(), anchorMax - anchorMin) + sizeDelta;
}

Rect RectTransform::rect() const {
    Vec2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

// With sizeDelta.x 100, pivot.x 0.5 and anchoredPosition.x 10, the offsets are -40 and 60; their
// difference is sizeDelta.
Vec2 RectTransform::offsetMin() const { return anchoredPosition - Mul(sizeDelta, pivot); }
Vec2 RectTransform::offsetMax() const { return anchoredPosition + Mul(sizeDelta, Vec2{1, 1} - pivot); }

void RectTransform::SetOffsetMin(Vec2 v) {
    Vec2 d = v - offsetMin();
    sizeDelta -= d;
    // Shifting the pivot by this share of the change keeps offsetMax where it was, so only the
    // lower-left corner moves. SetOffsetMax mirrors this.
    anchoredPosition += Mul(d, Vec2{1, 1} - pivot);
}

void RectTransform::SetOffsetMax(Vec2 v) {
    Vec2 d = v - offsetMax();
    sizeDelta += d;
    anchoredPosition += Mul(d, pivot);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float s) {
    int a = int(axis);
    const RectTransform* p = parentRect();
    float parentSize = p ? At(p->size(), a) : 0.f;
    // Inverts size(): for 300 in a parent of 400 with anchors 0 and 1, sizeDelta becomes -100.
    At(sizeDelta, a) = s - parentSize * (At(anchorMax, a) - At(anchorMin, a));
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float s) {
    int a = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float anchor = end ? 1.f : 0.f;
    At(anchorMin, a) = anchor;
    At(anchorMax, a) = anchor;
    At(sizeDelta, a) = s;
    // A positive inset points inward from either edge. Right edge, inset 10, size 100, pivot 0.5
    // gives -60, so the element spans -110 to -10 from that edge.
    At(anchoredPosition, a) = end ? -inset - s * (1.f - At(pivot, a)) : inset + s * At(pivot, a);
}

void RectTransform::Stretch(float left, float right, float top, float bottom) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {-left - right, -top - bottom};
    // With left 10, right 30 and pivot.x 0.5, sizeDelta.x is -40 and anchoredPosition.x is -10,
    // which puts the offsets at 10 and -30.
    anchoredPosition = Vec2{left, bottom} + Mul(sizeDelta, pivot);
}

void RectTransform::Place(Vec2 a, Vec2 position, Vec2 s) {
    anchorMin = anchorMax = pivot = a;
    anchoredPosition = position;
    sizeDelta = s;
}

Vec2 RectTransform::PivotInParent() const {
    const RectTransform* p = parentRect();
    if (!p) return anchoredPosition;
    Rect pr = p->rect();
    Vec2 lo{pr.x + pr.w * anchorMin.x, pr.y + pr.h * anchorMin.y};
    Vec2 hi{pr.x + pr.w * anchorMax.x, pr.y + pr.h * anchorMax.y};
    // The reference point lies between the anchors at the element's own pivot fraction;
    // anchoredPosition is measured from there, in the parent's pivot-origin space.
    return lo + Mul(hi - lo, pivot) + anchoredPosition;
}

void RectTransform::SyncTransform() {
    if (!parentRect()) return;  // a root rectangle (a canvas) is placed by its owner
    Transform& t = transform();
    // The first sync has nothing to compare with, so it overwrites whatever x and y the transform
    // held.
    if (m_hasSynced && (t.localPosition.x != m_synced.x || t.localPosition.y != m_synced.y)) {
        // Someone moved the transform itself (a move tween, a punch): keep it.
        anchoredPosition += Vec2{t.localPosition.x - m_synced.x, t.localPosition.y - m_synced.y};
    }
    // Must follow the adjustment above, or the direct move would be overwritten by the old
    // placement.
    Vec2 p = PivotInParent();
    t.localPosition = {p.x, p.y, t.localPosition.z};
    m_synced = t.localPosition;
    m_hasSynced = true;
}

void RectTransform::SyncChain() {
    std::vector<RectTransform*> chain;
    // The chain ends at the first ancestor without a RectTransform; rectangles above such a gap
    // are not synced.
    for (RectTransform* r = this; r; r = r->parentRect()) chain.push_back(r);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->SyncTransform();
}

std::array<Vec2, 4> RectTransform::GetWorldCorners() {
    SyncChain();
    Rect r = rect();
    const Transform& t = transform();
    return {t.TransformPoint({r.x, r.y}), t.TransformPoint({r.x, r.y + r.h}), t.TransformPoint({r.x + r.w, r.y + r.h}),
            t.TransformPoint({r.x + r.w, r.y})};
}

GameObject* CreateUIObject(std::string name, GameObject* parent) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    go->AddComponent<RectTransform>();
    return go;
}

namespace {
// World point for a screen point in the space of the element's canvas.
bool ScreenToCanvasWorld(RectTransform* rect, Vec2 screen, Vec2& world) {
    Canvas* c = rect->gameObject()->GetComponentInParent<Canvas>();
    Canvas* root = c ? c->rootCanvas() : nullptr;
    // In these cases world units are screen points, so no camera is needed.
    if (!root || root->renderMode == RenderMode::ScreenSpaceOverlay) {
        world = screen;
        return true;
    }
    const Camera* cam = root->eventCamera();
    if (!cam) return false;
    world = cam->ScreenToWorldPoint(Vec3{screen.x, screen.y, 0});
    return true;
}
}  // namespace

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform* rect, Vec2 screen, Vec2& local) {
    if (!rect) return false;
    Vec2 world;
    if (!ScreenToCanvasWorld(rect, screen, world)) return false;
    // The inverse mapping below reads the transforms, so pending placement changes must be written
    // first.
    rect->SyncChain();
    local = rect->transform().InverseTransformPoint(world);
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform* rect, Vec2 screen) {
    Vec2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screen, local)) return false;
    Rect r = rect->rect();
    // Testing in local space keeps this right for rotated or scaled elements; points on the border
    // count as inside.
    return local.x >= r.x && local.x <= r.x + r.w && local.y >= r.y && local.y <= r.y + r.h;
}

Rect RectTransformUtility::ScreenRect(RectTransform* rect) {
    if (!rect) return {};
    auto corners = rect->GetWorldCorners();
    Canvas* c = rect->gameObject()->GetComponentInParent<Canvas>();
    Canvas* root = c ? c->rootCanvas() : nullptr;
    const Camera* cam = (root && root->renderMode == RenderMode::WorldSpace) ? root->eventCamera() : nullptr;
    // Inverted start values, so the first corner replaces both limits.
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (Vec2 w : corners) {
        Vec2 s = cam ? Vec2(cam->WorldToScreenPoint(Vec3{w.x, w.y, 0})) : w;
        lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
        hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace engine::ui
