// `CameraTransition`: moves its object (the camera) vertically between
// numbered positions `m_distanceToMove` apart, with three notifications.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/fx/Tween.h"

namespace Game {

class CameraTransition : public engine::Component {
public:
    static inline engine::Event<int32_t> OnTransitionStarted;
    static inline engine::Event<int32_t> OnTransitionNext;
    static inline engine::Event<int32_t> OnTransitionFinished;

    float m_timeTakenDuringLerp = 1;
    float m_distanceToMove = 19;
    engine::Vec3 m_defaultPosition;
    engine::Sequence m_sequence;

    void Start() override;
    void SetState(int32_t state);
};

}  // namespace Game
