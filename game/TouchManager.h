// `TouchManager`: follows the first touch of the frame. Scene-wide single
// instance; nothing reads its position yet.
#pragma once

#include "core/Singleton.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace Game {

class TouchManager : public Singleton<TouchManager> {
public:
    engine::Transform* m_target = nullptr;
    engine::Vec2 lastTouchPosition{0, 0};
    void Update() override;
};

}  // namespace Game
