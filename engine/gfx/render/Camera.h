// The orthographic world camera: its transform's position is the centre of
// the view, orthographicSize is half the visible height in world units, and
// the aspect follows the screen. Converts between world and screen points
// (screen: pixels, origin bottom-left) and render points (origin top-left).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera : public Component {
public:
    float orthographicSize = 5.f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
    bool clearBackground = true;
    int depth = 0;  // lower draws first when several cameras are enabled

    // The enabled camera tagged "MainCamera", else the first enabled camera;
    // nullptr when there is none.
    static Camera* main();
    static const std::vector<Camera*>& allCameras();

    float aspect() const;           // screen width / height
    float pixelsPerUnit() const;    // screen pixels per world unit
    Vec2 viewCentre() const;        // world position of the view centre
    Rect visibleWorldRect() const;  // x,y = bottom-left corner in world units

    Vec3 WorldToScreenPoint(Vec3 world) const;   // z passes through
    Vec3 ScreenToWorldPoint(Vec3 screen) const;  // z passes through
    Vec2 WorldToRenderPoint(Vec2 world) const;
    Vec2 RenderToWorldPoint(Vec2 render) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace engine
