// Easing curves for tweens: each maps normalised time 0..1 to progress
// (0 at the start, 1 at the end; Back and Elastic curves overshoot on the way).
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
    InOutElastic,
};

// Overshoot of the Back curves when a tween does not set its own.
inline constexpr float kDefaultBackOvershoot = 1.70158f;
// Amplitude (>= 1) and period (fraction of the duration) of the Elastic curves.
inline constexpr float kDefaultElasticAmplitude = 1.0f;
inline constexpr float kDefaultElasticPeriod = 0.3f;

// Progress at normalised time t (clamped to 0..1). `overshootOrAmplitude` is
// the Back overshoot or the Elastic amplitude; a negative value means "the
// curve's default". `period` only matters to the Elastic curves (<= 0 means
// default). Every curve returns exactly 0 at t = 0 and 1 at t = 1.
float EvaluateEase(Ease ease, float t, float overshootOrAmplitude = -1.0f, float period = -1.0f);

// Name <-> value, for content files and logs ("OutBack", "InOutCubic", ...).
std::string_view EaseName(Ease ease);
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace engine
