// Easing curves at known points, their end points and their names.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/fx/Ease.h"

using engine::Ease;
using engine::EvaluateEase;

namespace {

struct EaseCase {
    Ease ease;
    float t;
    float param;  // overshoot / amplitude, -1 = default
    float expected;
};

TEST(Ease, ValuesAtKnownPoints) {
    const EaseCase cases[] = {
        {Ease::Linear, 0.25f, -1, 0.25f},
        {Ease::InSine, 0.5f, -1, 1.0f - std::cos(3.14159265f / 4)},
        {Ease::InQuad, 0.5f, -1, 0.25f},
        {Ease::OutQuad, 0.5f, -1, 0.75f},
        {Ease::InOutQuad, 0.25f, -1, 0.125f},
        {Ease::InOutQuad, 0.75f, -1, 0.875f},
        {Ease::OutCubic, 0.5f, -1, 0.875f},
        {Ease::InOutCubic, 0.25f, -1, 0.0625f},
        {Ease::InOutCubic, 0.75f, -1, 0.9375f},
        {Ease::OutBack, 0.5f, -1, 1.0876975f},  // overshoots past the end
        {Ease::InBack, 0.5f, -1, -0.0876975f},  // pulls back before the start
        {Ease::InBack, 0.5f, 0.5f, 0.0625f},    // smaller overshoot stays positive here
        {Ease::OutBounce, 0.2f, -1, 0.3025f},
        {Ease::OutBounce, 0.5f, -1, 0.765625f},
        {Ease::OutElastic, 0.25f, -1, 0.9116117f},
        {Ease::OutElastic, 0.5f, -1, 1.015625f},
        {Ease::OutElastic, 0.1f, 1.3f, 1.6096874f},  // amplitude 1.3 swings further
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(engine::EaseName(c.ease)) + " t=" + std::to_string(c.t));
        EXPECT_NEAR(EvaluateEase(c.ease, c.t, c.param), c.expected, 1e-5f);
    }
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (int i = 0; i <= static_cast<int>(Ease::InOutElastic); ++i) {
        const auto e = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(engine::EaseName(e)));
        EXPECT_EQ(EvaluateEase(e, 0.0f), 0.0f);
        EXPECT_EQ(EvaluateEase(e, 1.0f), 1.0f);
        // Out of range and NaN inputs are held at the ends.
        EXPECT_EQ(EvaluateEase(e, -3.0f), 0.0f);
        EXPECT_EQ(EvaluateEase(e, 7.0f), 1.0f);
        EXPECT_EQ(EvaluateEase(e, std::nanf("")), 0.0f);
        EXPECT_EQ(engine::EaseFromName(engine::EaseName(e)), e);
    }
    EXPECT_FALSE(engine::EaseFromName("OutWobble").has_value());
}

}  // namespace
