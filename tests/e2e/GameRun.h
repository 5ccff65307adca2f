// The whole game run in-process, as the executable runs it: the scenes it
// registers, the settings file with a few test overrides, a data folder of
// the test's own that survives a restart, a settable UTC clock, the fixed
// frame time, taps through injected SDL pointer events at the on-screen
// centre of real widgets, and frames drawn on demand for screenshots.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/RunState.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace e2e {

class GameRun : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the start-up scene from scratch over the data folder (a fresh
    // process start). `region` is the device's region code.
    void Boot(const std::string& region = "US");
    // What quitting the executable does: the quit hooks, then the
    // preferences written; then everything torn down as at process exit.
    void QuitProcess();
    // Steps whole frames until the condition holds; false after maxSeconds
    // of game time.
    bool StepUntil(const std::function<bool()>& cond, float maxSeconds);
    // For what waits on a loopback server (its own thread): frames are
    // stepped until `cond` holds or `wallSeconds` of real time have passed. A
    // game-time bound would be a few hundred fast frames, too short for a
    // server on a busy machine.
    bool StepUntilServed(const std::function<bool()>& cond, double wallSeconds);
    static void Step(int frames = 1);
    static void StepSeconds(float seconds);
    // Boot and wait until the main scene is up with its loading screen gone.
    bool BootToMainScene(const std::string& region = "US");

    // Screen position of a widget's centre, in the input layer's space.
    static engine::Vec2 CentreOf(const engine::Component* c);
    // Press and release one frame apart, through the input layer.
    static void Tap(const engine::Component* c);
    static void Press(const engine::Component* c);
    static void Release(const engine::Component* c);

    // Draws the current frame and writes it to <data folder>/shots/<name>.png.
    std::string Screenshot(const std::string& name);
    // The window is resized (its size-changed event through the input
    // layer; headless, the frame takes the new size), then a frame runs.
    static void ResizeWindow(int width, int height);

    bool Logged(std::string_view needle) const;
    // Index of the first log line holding `needle`, or logs.size().
    size_t IndexOf(std::string_view needle) const;
    void ExpectLogSequence(const std::vector<std::string>& needles) const;

    std::string dataDir;
    std::vector<std::pair<engine::log::Level, std::string>> logs;
    // Settings applied over the content's settings file at each boot.
    std::vector<std::string> settings;
    // The window each boot opens: 540x960, or TOLLWAY_E2E_SIZE ("WxH") when
    // set; ctest runs the whole-game suite a second time in a landscape
    // window that way.
    int frameWidth = 540;
    int frameHeight = 960;

private:
    void ResetProcessState();
    // Each boot is a game run of its own, as a new process would be.
    std::optional<core::RunState> m_run;
    engine::log::SinkId m_sink{};
    bool m_graphics = false;
};

}  // namespace e2e
