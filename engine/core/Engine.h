// The frame loop. One frame runs these phases in this order:
//   Input       systems (the gfx layer polls SDL events here)
//   Update      Start of components not started yet, then Update, then systems
//   Routines    routines whose wait is over, then systems
//   LateUpdate  LateUpdate of components, then systems
//   Tweens      systems (the fx layer)
//   EndOfFrame  routines waiting for the end of the frame, then systems
//   Destroy     deferred destroys whose time has come
//   SceneSwitch a requested scene load
//   Render      systems (the gfx layer)
// Every phase and system is timed; phaseTimings() holds the last frame.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

enum class Phase { Input, Update, Routines, LateUpdate, Tweens, EndOfFrame, Destroy, SceneSwitch, Render };
const char* PhaseName(Phase p);

struct EngineOptions {
    float fixedStep = 1.0f / 60.0f;  // <= 0: real-time clocks
    uint32_t seed = 12345;           // engine-wide Random
    // Tests get a private, emptied data folder so preferences and saves of
    // one test never leak into another or into the player's folder.
    bool isolatedDataFolder = true;
    // Each phase and system timed for phaseTimings() and FrameStats (--stats,
    // the F3 overlay). A run nobody watches, such as `tollway simulate`,
    // skips the clock reads.
    bool frameTimings = true;
};

class Engine {
public:
    static Engine& Get();
    // Destroys every object (scene and persistent, full lifecycle), routines,
    // systems, scenes and pending loads; resets the clocks, the time scale
    // and the random seed; empties the in-memory preferences. A tool that
    // plays several game runs in one process, and each test, starts on a
    // fresh world.
    static void StartFreshWorld(EngineOptions opts = {});

    // Systems run in registration order within their phase. Re-adding a name
    // replaces that system in place.
    void AddSystem(Phase phase, std::string name, std::function<void()> fn);
    bool RemoveSystem(const std::string& name);

    void Step();
    void StepFor(float gameSeconds);  // steps until Time::time() advanced that much (at least one frame)
    void StepFrames(uint64_t n);

    // Switch between real and fixed frame time (<= 0: real time).
    void SetFixedStep(float seconds);

    void RequestQuit() { m_quit = true; }
    // A quit because the game cannot go on: the process ends with
    // `exitCode` (non-zero) so scripts and launchers see the failure.
    void RequestQuit(int exitCode) {
        m_quit = true;
        if (exitCode != 0) m_exitCode = exitCode;
    }
    bool quitRequested() const { return m_quit; }
    int exitCode() const { return m_exitCode; }
    void ClearQuitRequest() {
        m_quit = false;
        m_exitCode = 0;
    }

    void SendApplicationPause(bool paused);
    void SendApplicationQuit();

    const std::map<std::string, double>& phaseTimings() const { return m_timings; }
    bool inFrame() const { return m_inFrame; }

    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

private:
    Engine();
    ~Engine();
    struct Systems;
    std::unique_ptr<Systems> m_systems;
    std::map<std::string, double> m_timings;
    bool m_quit = false;
    int m_exitCode = 0;
    bool m_inFrame = false;
    bool m_frameTimings = true;
};

}  // namespace engine
