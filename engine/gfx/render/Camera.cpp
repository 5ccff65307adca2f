// Orthographic camera: world <-> screen conversion and the list of cameras.
#include "engine/gfx/render/Camera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/gfx/Screen.h"

namespace engine {

namespace {
// Tracks the enabled cameras and converts between world units and screen pixels. The enable and
// disable hooks maintain the list that main() searches. The conversions share viewCentre and
// pixelsPerUnit, so both directions stay exact counterparts; camera rotation plays no part in
// them.
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

void Forget(Camera* c) {
    auto& list = Cameras();
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
}
}  // namespace

const std::vector<Camera*>& Camera::allCameras() { return Cameras(); }

// The first active camera tagged MainCamera wins, otherwise the first active one in enabling
// order; null if there is none.
Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : Cameras()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->gameObject()->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

void Camera::OnEnable() {
    if (std::find(Cameras().begin(), Cameras().end(), this) == Cameras().end()) Cameras().push_back(this);
}

void Camera::OnDisable() { Forget(this); }
void Camera::OnDestroy() { Forget(this); }

float Camera::aspect() const { return Screen::aspect(); }

float Camera::pixelsPerUnit() const {
    // The floor keeps a zero or negative size from dividing by zero. With height 1080 and size 5,
    // one unit covers 1080 / 10 = 108 pixels.
    const float size = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
    return float(Screen::height()) / (2.f * size);
}

Vec2 Camera::viewCentre() const {
    const Vec3 p = transform().position();
    return {p.x, p.y};
}

Rect Camera::visibleWorldRect() const {
    const float halfH = orthographicSize;
    // orthographicSize is half the visible height; the width follows from the screen's aspect.
    const float halfW = orthographicSize * aspect();
    const Vec2 c = viewCentre();
    return Rect{c.x - halfW, c.y - halfH, 2 * halfW, 2 * halfH};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec2 c = viewCentre();
    const float ppu = pixelsPerUnit();
    // The camera's position lands at the middle of the screen; z passes through unchanged.
    return Vec3{(world.x - c.x) * ppu + float(Screen::width()) * 0.5f,
                (world.y - c.y) * ppu + float(Screen::height()) * 0.5f, world.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const Vec2 c = viewCentre();
    const float ppu = pixelsPerUnit();
    return Vec3{(screen.x - float(Screen::width()) * 0.5f) / ppu + c.x,
                (screen.y - float(Screen::height()) * 0.5f) / ppu + c.y, screen.z};
}

// Goes through screen points, so Screen alone decides how they map to render points.
Vec2 Camera::WorldToRenderPoint(Vec2 world) const {
    const Vec3 s = WorldToScreenPoint(Vec3{world.x, world.y, 0});
    return Screen::ToRenderPoint({s.x, s.y});
}

Vec2 Camera::RenderToWorldPoint(Vec2 render) const {
    const Vec2 s = Screen::ToScreenPoint(render);
    const Vec3 w = ScreenToWorldPoint(Vec3{s.x, s.y, 0});
    return {w.x, w.y};
}

}  // namespace engine
