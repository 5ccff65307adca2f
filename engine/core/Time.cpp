// Frame clocks. Accumulated in double precision so long runs do not drift;
// exposed as float like the game expects.
#include "engine/core/Time.h"

#include <chrono>

#include "engine/core/World.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

// One shared state holds the clocks, and TimeBeginFrame advances it once per call; the getters
// mostly return what that call stored. With a positive fixedStep each frame adds exactly that
// step, otherwise the frame length is measured on the steady clock. TimeReset restores all
// defaults, while TimeSetFixedStep changes the mode and keeps the accumulated times.
struct TimeState {
    float fixedStep = 0;
    float timeScale = 1;
    double time = 0, unscaledTime = 0, realtime = 0;
    float dt = 0, unscaledDt = 0;
    uint64_t frameCount = 0;
    int targetFrameRate = -1;
    float maxDelta = 1.0f / 3.0f;
    Clock::time_point start = Clock::now();
    Clock::time_point lastFrame = start;
    bool sampledOnce = false;
};

TimeState& T() {
    static TimeState t;
    return t;
}

double RealNow() { return std::chrono::duration<double>(Clock::now() - T().start).count(); }

}  // namespace

float Time::deltaTime() { return T().dt; }
float Time::unscaledDeltaTime() { return T().unscaledDt; }
float Time::timeScale() { return T().timeScale; }
// A scale of 0 stops time() while unscaledTime() goes on.
void Time::SetTimeScale(float s) { T().timeScale = s > 0 ? s : 0; }
float Time::time() { return static_cast<float>(T().time); }
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
// In fixed mode this stays constant within a frame; otherwise it reads the clock on each call and
// can grow during the frame.
double Time::realtimeSinceStartup() { return T().fixedStep > 0 ? T().realtime : RealNow(); }
uint64_t Time::frameCount() { return T().frameCount; }
int Time::targetFrameRate() { return T().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { T().targetFrameRate = fps; }
float Time::fixedFrameTime() { return T().fixedStep; }
double Time::timeAsDouble() { return T().time; }
double Time::unscaledTimeAsDouble() { return T().unscaledTime; }

namespace detail {

void TimeBeginFrame() {
    auto& t = T();
    ++t.frameCount;
    if (t.fixedStep > 0) {
        t.unscaledDt = t.fixedStep;
        t.realtime += t.fixedStep;
    } else {
        auto now = Clock::now();
        // The first sample has no earlier frame to measure from, so it counts as 0.
        double raw = t.sampledOnce ? std::chrono::duration<double>(now - t.lastFrame).count() : 0.0;
        t.sampledOnce = true;
        t.lastFrame = now;
        // A stall of 2 s advances the game by only about 0.333 s. The realtime value below is not
        // capped.
        if (raw > t.maxDelta) raw = t.maxDelta;
        if (raw < 0) raw = 0;
        t.unscaledDt = static_cast<float>(raw);
        t.realtime = RealNow();
    }
    // With a step of 0.02 and a scale of 0.5, dt is 0.01: time grows by 0.01 and unscaledTime by
    // 0.02.
    t.dt = t.unscaledDt * t.timeScale;
    t.time += static_cast<double>(t.dt);
    t.unscaledTime += static_cast<double>(t.unscaledDt);
}

void TimeReset(float fixedStep) {
    auto& t = T();
    t = TimeState{};
    t.fixedStep = fixedStep > 0 ? fixedStep : 0;
}

void TimeSetFixedStep(float fixedStep) {
    auto& t = T();
    t.fixedStep = fixedStep > 0 ? fixedStep : 0;
    t.sampledOnce = false;  // the next real-time frame must not count the gap
}

}  // namespace detail

}  // namespace engine
