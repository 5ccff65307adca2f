// Collider registry and point queries.
#include "engine/gfx/input/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/gfx/input/BoxCollider2D.h"
#include "engine/gfx/input/CircleCollider2D.h"

namespace engine {

namespace {
// Keeps the list of enabled colliders, tests points against their shapes and answers point
// queries. The collider hooks add and remove entries; Physics2D::OverlapPointAll walks the list,
// filters by state, trigger flag and layer, and leaves the geometry to each shape's OverlapPoint.
std::vector<Collider2D*>& Registry() {
    static std::vector<Collider2D*> r;
    return r;
}
// Grows with each registration, so a collider that is disabled and enabled again gets a higher
// serial and moves to the end of the list.
uint64_t g_serial = 0;

void Unregister(Collider2D* c) { std::erase(Registry(), c); }
}  // namespace

void Collider2D::OnEnable() {
    auto& r = Registry();
    if (std::find(r.begin(), r.end(), this) == r.end()) {
        m_serial = ++g_serial;
        r.push_back(this);
    }
}
void Collider2D::OnDisable() { Unregister(this); }
// Harmless after OnDisable, since erasing an absent pointer does nothing.
void Collider2D::OnDestroy() { Unregister(this); }

bool BoxCollider2D::OverlapPoint(Vec2 worldPoint) const {
    // Testing in local space lets rotation and scale drop out: a box of size 2 by 1 accepts |x| <=
    // 1 and |y| <= 0.5.
    Vec2 local = transform().InverseTransformPoint(worldPoint) - offset;
    return std::fabs(local.x) <= size.x * 0.5f && std::fabs(local.y) <= size.y * 0.5f;
}

Rect BoxCollider2D::bounds() const {
    const Transform& t = transform();
    Vec2 h = size * 0.5f;
    Vec2 corners[4] = {offset + Vec2{-h.x, -h.y}, offset + Vec2{h.x, -h.y}, offset + Vec2{h.x, h.y},
                       offset + Vec2{-h.x, h.y}};
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (Vec2 c : corners) {
        Vec2 w = t.TransformPoint(c);
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vec2 CircleCollider2D::worldCenter() const { return transform().TransformPoint(offset); }

float CircleCollider2D::worldRadius() const {
    Vec3 s = transform().lossyScale();
    // fabs keeps the radius positive on a mirrored object with negative scale.
    return radius * std::max(std::fabs(s.x), std::fabs(s.y));
}

bool CircleCollider2D::OverlapPoint(Vec2 worldPoint) const {
    float r = worldRadius();
    return (worldPoint - worldCenter()).SqrLength() <= r * r;
}

Rect CircleCollider2D::bounds() const {
    Vec2 c = worldCenter();
    float r = worldRadius();
    return {c.x - r, c.y - r, 2 * r, 2 * r};
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 worldPoint, int layerMask) {
    std::vector<Collider2D*> out;
    // Copy: a query made from a hook may enable or disable colliders.
    std::vector<Collider2D*> all = Registry();
    for (Collider2D* c : all) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->isTrigger && !queriesHitTriggers) continue;
        int layer = c->gameObject()->layer;
        // The mask has 32 bits. A layer outside 0 to 31 has no bit to test, so it is not filtered.
        if (layer >= 0 && layer < 32 && !(layerMask & (1 << layer))) continue;
        if (c->OverlapPoint(worldPoint)) out.push_back(c);
    }
    return out;
}

}  // namespace engine
