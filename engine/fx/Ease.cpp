// Easing curve formulas (standard Penner-style shapes written out here).
#include "engine/fx/Ease.h"

#include <array>
#include <cmath>

namespace engine {
namespace {

// Maps a time from 0 to 1 onto an easing curve and converts curves to and from their names.
// EvaluateEase settles the end points and default parameters, then picks the formula. Bounce and
// elastic are written only in their Out form; the In form is that curve mirrored, and InOut joins
// a half-size mirrored copy to a half-size plain one.
constexpr float kPiF = 3.14159265358979323846f;
constexpr float kHalfPi = kPiF * 0.5f;
constexpr float kTwoPi = kPiF * 2.0f;

// Four arcs of the same parabola, each shifted sideways and raised so that neighbours meet at 1.
// At t = 1 / 2.75 the first gives 7.5625 / 7.5625 = 1, and the second gives 0.25 + 0.75 = 1.
float OutBounceCurve(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Elastic in the amplitude/period form: an amplitude below 1 cannot reach the
// end value, so it is raised to 1 and the phase shift follows from it.
float OutElasticCurve(float t, float a, float p) {
    if (t <= 0.0f) return 0.0f;
    // The decaying sine has not died out at t = 1, so the end value is returned outright.
    if (t >= 1.0f) return 1.0f;
    float s;
    if (a < 1.0f) {
        a = 1.0f;
        s = p / 4.0f;
    } else {
        // With this shift the sine at t = 0 is -1 / a, so the curve starts at a * (-1 / a) + 1 =
        // 0. For a = 1 it equals p / 4, as above.
        s = p / kTwoPi * std::asin(1.0f / a);
    }
    return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * kTwoPi / p) + 1.0f;
}

// Indexed by the value of Ease, so the order here must follow the enum.
constexpr std::array<std::string_view, 19> kNames = {
    "Linear",    "InSine",      "OutSine",    "InOutSine",  "InQuad",       "OutQuad",   "InOutQuad",
    "InCubic",   "OutCubic",    "InOutCubic", "InBack",     "OutBack",      "InOutBack", "InBounce",
    "OutBounce", "InOutBounce", "InElastic",  "OutElastic", "InOutElastic",
};

}  // namespace

float EvaluateEase(Ease ease, float t, float overshootOrAmplitude, float period) {
    if (!(t > 0.0f)) return 0.0f;  // also maps NaN to the start
    if (t >= 1.0f) return 1.0f;
    // A negative parameter asks for the default, while 0 is kept: InBack with 0 is plain t * t *
    // t.
    const float s = overshootOrAmplitude < 0.0f ? kDefaultBackOvershoot : overshootOrAmplitude;
    const float amp = overshootOrAmplitude < 0.0f ? kDefaultElasticAmplitude : overshootOrAmplitude;
    const float per = period > 0.0f ? period : kDefaultElasticPeriod;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine: return std::sin(t * kHalfPi);
        case Ease::InOutSine: return -0.5f * (std::cos(kPiF * t) - 1.0f);
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return -t * (t - 2.0f);
        case Ease::InOutQuad:
            if (t < 0.5f) return 2.0f * t * t;
            return -1.0f + (4.0f - 2.0f * t) * t;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            const float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case Ease::InOutCubic:
            if (t < 0.5f) return 4.0f * t * t * t;
            {
                const float u = 2.0f * t - 2.0f;
                return 0.5f * u * u * u + 1.0f;
            }
        case Ease::InBack: return t * t * ((s + 1.0f) * t - s);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return u * u * ((s + 1.0f) * u + s) + 1.0f;
        }
        case Ease::InOutBack: {
            const float s2 = s * 1.525f;
            float u = t * 2.0f;
            // Both halves give 0.5 at the middle, where u is 1 here and -1 after the shift below.
            if (u < 1.0f) return 0.5f * (u * u * ((s2 + 1.0f) * u - s2));
            u -= 2.0f;
            return 0.5f * (u * u * ((s2 + 1.0f) * u + s2) + 2.0f);
        }
        case Ease::InBounce: return 1.0f - OutBounceCurve(1.0f - t);
        case Ease::OutBounce: return OutBounceCurve(t);
        case Ease::InOutBounce:
            // For t = 0.25 the bounce is read at 0.5, giving 0.765625, so the result is 0.5 *
            // 0.234375, about 0.117.
            if (t < 0.5f) return 0.5f * (1.0f - OutBounceCurve(1.0f - 2.0f * t));
            return 0.5f * OutBounceCurve(2.0f * t - 1.0f) + 0.5f;
        case Ease::InElastic: return 1.0f - OutElasticCurve(1.0f - t, amp, per);
        case Ease::OutElastic: return OutElasticCurve(t, amp, per);
        case Ease::InOutElastic:
            if (t < 0.5f) return 0.5f * (1.0f - OutElasticCurve(1.0f - 2.0f * t, amp, per));
            return 0.5f * OutElasticCurve(2.0f * t - 1.0f, amp, per) + 0.5f;
    }
    // Reached only by a value outside the enum, which is treated as linear, just as EaseName names
    // it.
    return t;
}

std::string_view EaseName(Ease ease) {
    const auto i = static_cast<size_t>(ease);
    return i < kNames.size() ? kNames[i] : std::string_view("Linear");
}

// The match is exact, including case, and an unknown name gives nullopt instead of falling back to
// Linear.
std::optional<Ease> EaseFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Ease>(i);
    return std::nullopt;
}

}  // namespace engine
