// Small self-contained components of scene objects: a floating point text
// that jumps out in a random colour and goes, an object that follows its
// parent without turning, a random start for looping animations, an object
// removed when its animation state ends, and texts sized for the screen's
// shape.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/gfx/ui/Text.h"

namespace Game::UI {

class PointText : public engine::Component {
public:
    float DestroyTime = 1.0f;
    engine::Vec2 transformIntensity{0.5f, 0.5f};
    void Start() override;
};

class FixRotation : public engine::Component {
public:
    float rotation = 0;
    engine::Vec3 position{};
    void Awake() override;
    void LateUpdate() override;
};

class RandomCycleOffset : public engine::Component {
public:
    void Start() override;
};

class TextAnimationOnExit : public engine::Component {
public:
    // The animation state this hook sits on ended: the animated object goes.
    void OnStateExit();
};

// Not a component: its owner calls Resize.
struct TextResizer {
    std::vector<engine::Ref<engine::ui::Text>> texts;
    int bigSize = 40;
    int smallSize = 30;
    // Wide screens (width / height of 1.5 or more) get the big size.
    static bool IsWide(float width, float height) { return height > 0 && width / height >= 1.5f; }
    void Resize() const;
};

}  // namespace Game::UI
