// `Camera2DResizer`: eases the main camera's orthographic size towards the
// size the interface asks for when it frames a station (more lanes, wider
// view).
#pragma once

#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "engine/gfx/render/Camera.h"

namespace Game {

class Camera2DResizer : public engine::Component {
public:
    float targetOrthographicSize = 5.8f;
    // Seconds to cover most of the distance; 0 snaps at once.
    float smoothTime = 0.3f;

    void SetTargetSize(float size) { targetOrthographicSize = size; }
    bool isResizing() const {
        const engine::Camera* cam = GetComponent<engine::Camera>();
        return cam && cam->orthographicSize != targetOrthographicSize;
    }

    void LateUpdate() override {
        engine::Camera* cam = GetComponent<engine::Camera>();
        if (!cam) return;
        const float dt = engine::Time::unscaledDeltaTime();
        if (smoothTime <= 0 || dt <= 0) {
            cam->orthographicSize = targetOrthographicSize;
            return;
        }
        // Exponential approach, frame-rate independent; snaps when close.
        const float k = 1.f - std::exp(-dt * 3.f / smoothTime);
        float size = cam->orthographicSize + (targetOrthographicSize - cam->orthographicSize) * k;
        if (std::fabs(size - targetOrthographicSize) < 0.001f) size = targetOrthographicSize;
        cam->orthographicSize = size;
    }
};

}  // namespace Game
