// Keeps every running top-level tween and advances them once per frame in
// the engine's Tweens phase. Tweens register themselves when created; the
// manager hooks itself into the frame loop on the first one.
#pragma once

#include <cstddef>
#include <memory>

namespace engine {

class Object;
namespace detail {
class TweenCore;
}

class TweenManager {
public:
    // Advances every tween by this frame's time (scaled and unscaled).
    static void Update(float deltaTime, float unscaledDeltaTime);
    // Same, reading engine::Time; this is what the Tweens phase calls.
    static void UpdateFromEngineTime();

    // Hooks the update into the engine's Tweens phase (done on first use).
    static void Install();

    static size_t ActiveCount();  // top-level tweens and sequences alive
    // Top-level tweens whose target is `target`. Returns how many.
    static int KillTweensOf(const Object* target, bool complete = false);
    static int CompleteTweensOf(const Object* target);
    static bool IsTweening(const Object* target);

    // Drops every tween without callbacks. Also done by Engine::StartFreshWorld.
    static void Reset();

    static void Add(const std::shared_ptr<detail::TweenCore>& core);
};

}  // namespace engine
