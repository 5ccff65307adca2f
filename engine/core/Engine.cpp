// The frame loop: phases in fixed order, systems hooked into them, timings.
#include "engine/core/Engine.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

namespace detail {
namespace {
// Set back to Input when a frame ends, so code running between frames also reads Input.
Phase g_phase = Phase::Input;
}
Phase CurrentPhase() { return g_phase; }
void SetCurrentPhase(Phase p) { g_phase = p; }
}  // namespace detail

const char* PhaseName(Phase p) {
    switch (p) {
        case Phase::Input: return "Input";
        case Phase::Update: return "Update";
        case Phase::Routines: return "Routines";
        case Phase::LateUpdate: return "LateUpdate";
        case Phase::Tweens: return "Tweens";
        case Phase::EndOfFrame: return "EndOfFrame";
        case Phase::Destroy: return "Destroy";
        case Phase::SceneSwitch: return "SceneSwitch";
        case Phase::Render: return "Render";
    }
    return "?";
}

struct Engine::Systems {
    // A null fn marks a removed entry, which stays in the list until the end of a Step.
    struct System {
        Phase phase;
        std::string name;
        std::function<void()> fn;
    };
    std::vector<System> list;
};

Engine::Engine() : m_systems(std::make_unique<Systems>()) {}
Engine::~Engine() = default;

Engine& Engine::Get() {
    // Never destroyed, like the world it drives.
    static Engine* e = new Engine();
    return *e;
}

// The name is the key: adding a known name replaces its phase and function but keeps its place in
// the list. Systems of one phase run in list order.
void Engine::AddSystem(Phase phase, std::string name, std::function<void()> fn) {
    for (auto& s : m_systems->list) {
        if (s.name == name) {
            s.phase = phase;
            s.fn = std::move(fn);
            return;
        }
    }
    m_systems->list.push_back({phase, std::move(name), std::move(fn)});
}

bool Engine::RemoveSystem(const std::string& name) {
    auto& l = m_systems->list;
    for (auto it = l.begin(); it != l.end(); ++it) {
        if (it->name == name) {
            // Blank it rather than erase: the loop may be walking this list.
            it->fn = nullptr;
            // With the name gone, adding the same name again appends a new entry instead of
            // reviving this one.
            it->name.clear();
            return true;
        }
    }
    return false;
}

void Engine::SetFixedStep(float seconds) { detail::TimeSetFixedStep(seconds); }

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

}  // namespace

void Engine::Step() {
    if (m_inFrame) {
        log::Error("Engine::Step called from inside a frame; ignored");
        return;
    }
    m_inFrame = true;
    m_timings.clear();
    // Read once, so switching timings on or off during a frame can't pair a real end time with an
    // empty start time.
    const bool timed = m_frameTimings;
    const auto frameStart = timed ? Clock::now() : Clock::time_point{};
    auto& world = detail::World::Get();
    detail::TimeBeginFrame();

    auto runSystems = [&](Phase phase) {
        // Index loop: a system may add another system.
        for (size_t i = 0; i < m_systems->list.size(); ++i) {
            if (m_systems->list[i].phase != phase || !m_systems->list[i].fn) continue;
            // Both are copied because fn may add a system, which can reallocate the list, or
            // remove or replace itself, which would destroy the function while it runs.
            std::function<void()> fn = m_systems->list[i].fn;
            std::string name = m_systems->list[i].name;
            const auto t0 = timed ? Clock::now() : Clock::time_point{};
            try {
                fn();
            } catch (const std::exception& e) {
                log::Error("exception in system '" + name + "': " + e.what());
            }
            if (timed) m_timings[std::string(PhaseName(phase)) + "/" + name] = Ms(t0, Clock::now());
        }
    };
    // The built-in work runs before the phase's systems, so an Update system sees what the
    // components did this frame. The phase's time includes its systems: "Update" already contains
    // each "Update/name" entry, and adding them up would count that time twice.
    auto phase = [&](Phase p, auto&& builtin) {
        detail::SetCurrentPhase(p);
        const auto t0 = timed ? Clock::now() : Clock::time_point{};
        builtin();
        runSystems(p);
        if (timed) m_timings[PhaseName(p)] = Ms(t0, Clock::now());
    };

    phase(Phase::Input, [] {});
    phase(Phase::Update, [&] {
        world.RunStart();
        world.RunUpdate();
    });
    phase(Phase::Routines, [] { detail::TickRoutines(false); });
    phase(Phase::LateUpdate, [&] { world.RunLateUpdate(); });
    phase(Phase::Tweens, [] {});
    phase(Phase::EndOfFrame, [] { detail::TickRoutines(true); });
    // Destruction follows both routine ticks and the late update, and precedes the scene switch
    // and rendering, so Render systems run after the frame's removals.
    phase(Phase::Destroy, [&] { world.RunDestroyPhase(); });
    phase(Phase::SceneSwitch, [] { detail::RunSceneSwitch(); });
    phase(Phase::Render, [] {});
    if (timed) FrameStats::Get().Record(Ms(frameStart, Clock::now()), m_timings);

    // Blanked entries can be erased here because no phase is walking the list any more.
    std::erase_if(m_systems->list, [](const Systems::System& s) { return !s.fn; });
    detail::SetCurrentPhase(Phase::Input);
    m_inFrame = false;
}

// Runs at least one frame, even for zero seconds or after a quit request, then continues until
// game time reaches the target. The 1e-9 absorbs rounding: from 2.0 with 0.5 requested, a clock at
// 2.4999999995 counts as having reached 2.5.
void Engine::StepFor(float gameSeconds) {
    const double start = Time::timeAsDouble(), startUnscaled = Time::unscaledTimeAsDouble();
    const double target = start + gameSeconds;
    do {
        Step();
        // With time stopped (scale 0) game time never advances; count real
        // frame time instead so the call still ends.
        if (Time::timeScale() <= 0 && Time::unscaledTimeAsDouble() - startUnscaled + 1e-9 >= gameSeconds) break;
    } while (Time::timeAsDouble() + 1e-9 < target && !m_quit);
}

// Unlike StepFor, this checks for quit before each frame, so it runs none if quit is already set.
void Engine::StepFrames(uint64_t n) {
    for (uint64_t i = 0; i < n && !m_quit; ++i) Step();
}

void Engine::SendApplicationPause(bool paused) {
    detail::World::Get().ForEachLiveComponent([paused](Component* c) {
        detail::SafeCall(c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
    });
    // Saved after the hooks, so preferences the components change while pausing are included;
    // resuming saves nothing.
    if (paused) PlayerPrefs::Save();
}

void Engine::SendApplicationQuit() {
    detail::World::Get().ForEachLiveComponent(
        [](Component* c) { detail::SafeCall(c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); }); });
    PlayerPrefs::Save();
}

namespace {

std::string& IsolatedFolder() {
    static std::string dir;
    return dir;
}

// Uses the error_code overload because an exception leaving an exit handler would terminate the
// process.
void RemoveIsolatedFolder() {
    std::error_code ec;
    if (!IsolatedFolder().empty()) std::filesystem::remove_all(IsolatedFolder(), ec);
}

}  // namespace

void Engine::StartFreshWorld(EngineOptions opts) {
    Engine& e = Get();
    if (e.m_inFrame) {
        log::Error("Engine::StartFreshWorld called from inside a frame; ignored");
        return;
    }
    auto& world = detail::World::Get();
    // Objects go first, while the systems and routines still exist; those are cleared only
    // afterwards.
    world.DestroyAll(true);
    detail::ClearRoutines();
    e.m_systems->list.clear();
    e.m_timings.clear();
    e.m_frameTimings = opts.frameTimings;
    FrameStats::Get().Reset();
    e.m_quit = false;
    e.m_exitCode = 0;
    detail::ResetScenes();
    // This event is static and would otherwise carry its handlers over into the new world.
    Application::onWindowCreated.Clear();
    detail::TimeReset(opts.fixedStep);
    Random::Seed(opts.seed);
    PlayerPrefs::Unload();
    if (opts.isolatedDataFolder) {
        auto& dir = IsolatedFolder();
        if (dir.empty()) {
            std::error_code ec;
            auto base = std::filesystem::temp_directory_path(ec);
            if (ec) base = "/tmp";
            // The process id keeps test processes running at the same time apart: process 1234
            // uses tollway-test-1234.
            dir = (base / ("tollway-test-" + std::to_string(::getpid()))).string();
            // Registered once, as dir is non-empty from now on. The static string was constructed
            // before this registration, so the handler runs before the string is destroyed.
            std::atexit(RemoveIsolatedFolder);
        }
        log::CloseFile();
        std::error_code ec;
        // Later calls reuse the same path, so it is emptied each time and nothing written by the
        // previous world remains.
        std::filesystem::remove_all(dir, ec);
        std::filesystem::create_directories(dir, ec);
        Paths::SetPersistentDataPath(dir);
    }
}

}  // namespace engine
