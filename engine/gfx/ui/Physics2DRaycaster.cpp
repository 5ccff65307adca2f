// World collider hits for the event system.
#include "engine/gfx/ui/Physics2DRaycaster.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/gfx/input/Physics2D.h"
#include "engine/gfx/render/Camera.h"
#include "engine/gfx/render/SpriteRenderer.h"

namespace engine::ui {

namespace {
// Turns a screen point into hits on world colliders and keeps track of the enabled raycasters.
// Enabling one adds it to a shared registry, and disabling or destroying it takes it out again.
// Raycast maps the point into the world through a camera and appends one result for each collider
// found there.
std::vector<Physics2DRaycaster*>& Registry() {
    static std::vector<Physics2DRaycaster*> r;
    return r;
}
}  // namespace

// Returns a copy, so a caller can loop over it while raycasters come and go.
std::vector<Physics2DRaycaster*> Physics2DRaycaster::active() { return Registry(); }

void Physics2DRaycaster::OnEnable() {
    auto& r = Registry();
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}
void Physics2DRaycaster::OnDisable() { std::erase(Registry(), this); }
void Physics2DRaycaster::OnDestroy() { std::erase(Registry(), this); }

void Physics2DRaycaster::Raycast(Vec2 screenPoint, std::vector<RaycastResult>& out) const {
    const Camera* cam = GetComponent<Camera>();
    if (!cam || !cam->isActiveAndEnabled()) cam = Camera::main();
    if (!cam) return;
    Vec2 world = cam->ScreenToWorldPoint(Vec3{screenPoint.x, screenPoint.y, 0});
    for (Collider2D* c : Physics2D::OverlapPointAll(world, eventMask)) {
        RaycastResult r;
        r.gameObject = c->gameObject();
        r.collider = c;
        r.screenPosition = screenPoint;
        r.worldPosition = world;
        // A collider with no sprite on its object keeps the default sorting values of
        // RaycastResult.
        if (auto* sr = c->GetComponent<SpriteRenderer>()) {
            r.sortingLayer = sr->sortingLayer;
            r.sortingOrder = sr->sortingOrder;
        }
        out.push_back(r);
    }
}

}  // namespace engine::ui
