// Vertical camera moves between numbered positions.
#include "game/CameraTransition.h"

#include "engine/core/GameObject.h"

namespace Game {

// SetState measures from this height, so it has to be stored before the first move.
void CameraTransition::Start() { m_defaultPosition = transform().position(); }

void CameraTransition::SetState(int32_t state) {
    m_sequence.Kill();
    // Counted from the start height, not the current one, so interrupted moves add no drift: state
    // 2 lies 38 units above it.
    const float y = m_defaultPosition.y + m_distanceToMove * static_cast<float>(state);
    m_sequence = engine::Sequence::Create();
    // OnTransitionFinished is inserted at half the move time, while the camera is still under way.
    m_sequence
        .AppendCallback([state] {
            OnTransitionStarted.Invoke(state);
            OnTransitionNext.Invoke(state);
        })
        .Append(engine::Tween::MoveY(transform(), y, m_timeTakenDuringLerp).SetEase(engine::Ease::InOutCubic))
        .InsertCallback(m_timeTakenDuringLerp * 0.5f, [state] { OnTransitionFinished.Invoke(state); })
        .SetTarget(gameObject());
}

}  // namespace Game
