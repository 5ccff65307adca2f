// Frame clocks, sampled once at the start of each frame so every component
// and routine of a frame sees the same time. In the deterministic mode
// (fixedFrameTime() > 0) every frame lasts exactly the fixed step, in game
// time and in "real" time alike.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    static float deltaTime();  // scaled by timeScale
    static float unscaledDeltaTime();
    static float timeScale();
    static void SetTimeScale(float s);  // negative values are clamped to 0
    static float time();                // scaled seconds since start
    static float unscaledTime();
    static double realtimeSinceStartup();
    static uint64_t frameCount();  // frames begun so far; 1 during the first frame
    static int targetFrameRate();  // <= 0: the runner's default pacing
    static void SetTargetFrameRate(int fps);
    static float fixedFrameTime();  // > 0 in the deterministic mode

    // Double-precision views used by the scheduler to avoid drift.
    static double timeAsDouble();
    static double unscaledTimeAsDouble();
};

}  // namespace engine
