// The executable's runner: options, folders, log, window, frame loop, quit.
#include "engine/core/Application.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include <SDL.h>

#include "engine/core/DataFolderLock.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/core/Engine.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/StopSignals.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Takes the program from its command line to its exit code. RunApplication hands the arguments to
// a Runner, which parses them into its own options, publishes them for Application's static
// accessors, starts the parts in a fixed order and then steps the engine until something asks it
// to stop. Other modules take part by registering options before the parse and by setting
// Application's hooks; without a window hook a plain SDL window is used. What the start has opened
// is tracked in the Runner's members, so that the same Stop serves a normal quit and a start that
// failed halfway.
struct OptionDef {
    std::string flag, valueName, help;
    std::function<bool(std::string_view)> apply;
};

// A function-local static is created on first use, so an option can be registered from another
// source file's static initialiser, whatever order those run in.
std::vector<OptionDef>& Extra() {
    static std::vector<OptionDef> v;
    return v;
}

// Holds defaults until Run copies the parsed options in. An option's apply callback runs before
// that, so it can't see the new command line through Application::options().
AppOptions& Opts() {
    static AppOptions o;
    return o;
}

// Takes digits only: an empty string, a sign or a space is refused, and out is then left as it
// was.
template <class T>
bool ParseInt(std::string_view s, T& out) {
    if (s.empty()) return false;
    T v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        T next = static_cast<T>(v * 10 + static_cast<T>(c - '0'));
        if (next / 10 != v) return false;  // overflow
        v = next;
    }
    out = v;
    return true;
}

// strtod needs a terminated string, which a view doesn't promise, hence the copy. Text left after
// the number is refused ("1.5s"), and so are "nan", "inf" and a value too large for a double, such
// as "1e999".
bool ParseDouble(std::string_view s, double& out) {
    if (s.empty()) return false;
    std::string str(s);
    char* end = nullptr;
    double v = std::strtod(str.c_str(), &end);
    if (!end || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// An empty valueName marks a switch that takes no value; Parse decides by it whether to read one.
struct Builtin {
    const char* flag;
    const char* valueName;
    const char* help;
};

// Serves both the help text, in this order, and the lookup of flags. A new entry also needs its
// branch in ApplyBuiltin: without one it would be accepted and do nothing.
const Builtin kBuiltins[] = {
    {"--help", "", "show this help and exit"},
    {"--headless", "", "run without a display or sound card (SDL dummy drivers)"},
    {"--frames", "N", "stop after N frames"},
    {"--seconds", "S", "stop after S seconds of game time"},
    {"--fixed-dt", "", "deterministic fixed frame time, frames run as fast as the CPU allows"},
    {"--fixed-step", "S", "length of a fixed frame in seconds (default 1/60; implies --fixed-dt)"},
    {"--data-dir", "DIR", "folder for the save file, preferences and log (also TOLLWAY_DATA_DIR)"},
    {"--content-dir", "DIR", "folder of the game's content (also TOLLWAY_CONTENT_DIR)"},
    {"--scene", "NAME", "start in this scene instead of the first one"},
    {"--screenshot", "FILE", "write the last rendered frame to this PNG file"},
    {"--width", "PX", "window width (default 540)"},
    {"--height", "PX", "window height (default 960)"},
    {"--set", "KEY=VALUE", "override a setting (repeatable)"},
    {"--log-level", "LEVEL", "debug, info, warning or error (default info)"},
    {"--stats", "", "log frames per second and each frame phase's time every 5 s, and print them at exit"},
};

// Returns an empty string on success, else the error message.
std::string ApplyBuiltin(std::string_view flag, std::string_view value, AppOptions& o) {
    auto bad = [&](const char* what) {
        return "invalid value '" + std::string(value) + "' for " + std::string(flag) + ": " + what;
    };
    if (flag == "--headless")
        o.headless = true;
    else if (flag == "--stats")
        o.stats = true;
    else if (flag == "--fixed-dt")
        o.fixedDt = true;
    else if (flag == "--frames") {
        // Zero is refused and doesn't mean "no limit"; leaving the option out does that, since
        // Loop tests whether a value is present.
        uint64_t n = 0;
        if (!ParseInt(value, n) || n == 0) return bad("expected a whole number above 0");
        o.frames = n;
    } else if (flag == "--seconds") {
        double s = 0;
        if (!ParseDouble(value, s) || s <= 0) return bad("expected a number of seconds above 0");
        o.seconds = s;
    } else if (flag == "--fixed-step") {
        double s = 0;
        // Below a tenth of a millisecond the step rounds to nothing useful
        // (1e-300 would become 0 and the game would stand still).
        if (!ParseDouble(value, s) || !(s >= 1e-4) || s > 1) return bad("expected seconds from 0.0001 to 1");
        o.fixedStep = static_cast<float>(s);
        // Set here as well, so --fixed-step works alone and in either order with --fixed-dt.
        o.fixedDt = true;
    } else if (flag == "--data-dir") {
        if (value.empty()) return bad("expected a folder");
        o.dataDir = value;
    } else if (flag == "--content-dir") {
        if (value.empty()) return bad("expected a folder");
        o.contentDir = value;
    } else if (flag == "--scene") {
        if (value.empty()) return bad("expected a scene name");
        o.scene = value;
    } else if (flag == "--screenshot") {
        if (value.empty()) return bad("expected a file name");
        o.screenshot = std::string(value);
    } else if (flag == "--width" || flag == "--height") {
        int n = 0;
        if (!ParseInt(value, n) || n <= 0 || n > 16384) return bad("expected pixels between 1 and 16384");
        (flag == "--width" ? o.width : o.height) = n;
    } else if (flag == "--set") {
        // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c". An empty value is
        // allowed, an empty key is not. Repeated keys are all kept, in the order given.
        size_t eq = value.find('=');
        if (eq == std::string_view::npos || eq == 0) return bad("expected KEY=VALUE");
        o.sets.emplace_back(std::string(value.substr(0, eq)), std::string(value.substr(eq + 1)));
    } else if (flag == "--log-level") {
        if (value != "debug" && value != "info" && value != "warning" && value != "error")
            return bad("expected debug, info, warning or error");
        o.logLevel = value;
    }
    return {};
}

const Builtin* FindBuiltin(std::string_view flag) {
    for (auto& b : kBuiltins)
        if (flag == b.flag) return &b;
    return nullptr;
}

// Parse asks here only when no built-in flag matches, so a registered option can't replace a
// built-in one. The pointer leads into the vector and holds only until the next Register call.
const OptionDef* FindExtra(std::string_view flag) {
    for (auto& o : Extra())
        if (flag == o.flag) return &o;
    return nullptr;
}

// The plain window used when no gfx layer installed its hook.
struct PlainWindow {
    // Both stay null when a hook makes the window or the run is headless, so Stop tests each
    // before destroying it.
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

// Empties SDL's whole queue each frame, dropping the events it doesn't handle. It is installed
// only when there is no window hook; a layer with its own hook has to poll for itself.
void PollWindowEvents() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_QUIT)
            Engine::Get().RequestQuit();
        else if (ev.type == SDL_WINDOWEVENT) {
            if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED)
                Engine::Get().SendApplicationPause(true);
            else if (ev.window.event == SDL_WINDOWEVENT_RESTORED)
                Engine::Get().SendApplicationPause(false);
        }
    }
}

}  // namespace

void Options::Register(std::string flag, std::string valueName, std::string help,
                       std::function<bool(std::string_view value)> apply) {
    // A flag registered twice keeps its first place in the help text and takes the later
    // definition, so the list holds no duplicates.
    for (auto& o : Extra()) {
        if (o.flag == flag) {
            o = {std::move(flag), std::move(valueName), std::move(help), std::move(apply)};
            return;
        }
    }
    Extra().push_back({std::move(flag), std::move(valueName), std::move(help), std::move(apply)});
}

std::string Options::HelpText() {
    std::string out = "usage: tollway [options]\n       tollway save|economy|simulate ...\n\noptions:\n";
    auto line = [&](const std::string& flag, const std::string& value, const std::string& help) {
        std::string left = "  " + flag + (value.empty() ? "" : " " + value);
        // Lines the help up at column 26: "  --frames N" has 12 characters and gets 14 spaces. A
        // left part of 26 or more gets two spaces, so it never runs into its help.
        if (left.size() < 26)
            left.resize(26, ' ');
        else
            left += "  ";
        out += left + help + "\n";
    };
    for (auto& b : kBuiltins) line(b.flag, b.valueName, b.help);
    for (auto& o : Extra()) line(o.flag, o.valueName, o.help);
    return out;
}

// Drops registered options only; the built-in table and the published options stay as they are.
void Options::ResetForTests() { Extra().clear(); }

bool Application::isHeadless() { return Opts().headless; }
const AppOptions& Application::options() { return Opts(); }
// Only files a request: the loop looks at it before the next frame, so the caller carries on
// running after this returns.
void Application::Quit() { Engine::Get().RequestQuit(); }
// Does nothing unless a hook has been set.
void Application::Minimize() {
    if (minimizeHook) minimizeHook();
}

namespace {

// One run of the executable in four steps: parse the options, start (data
// folder, log, configuration, SDL, window, first scene), loop over frames,
// stop. Every failure leaves through Fail, which reports it once and undoes
// what the start had done so far.
class Runner {
public:
    // A value from Parse or Start is the exit code of a run that is already over, with Stop done
    // if it failed; nullopt means carry on. Code 2 stands for a bad option, configuration or scene
    // name, code 1 for something the system refused, such as a folder, the log or the window.
    int Run(int argc, char** argv) {
        if (std::optional<int> done = Parse(argc, argv)) return *done;
        // Published before Start, because the hooks and the first scene may ask Application for
        // the options.
        Opts() = m_o;
        if (std::optional<int> failed = Start()) return *failed;
#ifdef __EMSCRIPTEN__
        // The browser owns the loop: one frame per animation frame. This call
        // never returns (the runner lives on in a static, see RunApplication).
        m_started = true;
        FrameStats::Get().Reset();
        emscripten_set_main_loop_arg(&Runner::BrowserFrame, this, 0, 1);
        return 0;
#else
        Loop();
        return Stop(Engine::Get().exitCode());
#endif
    }

#ifdef __EMSCRIPTEN__
    // A static function, since the browser calls back through a plain function pointer; self is
    // the Runner given to emscripten_set_main_loop_arg. The quit request is tested before the
    // step, so no frame runs once it is set.
    static void BrowserFrame(void* self) {
        auto& engine = Engine::Get();
        if (engine.quitRequested()) {
            // A page cannot close itself: the game stops, saved, and the
            // page stays as it is.
            emscripten_cancel_main_loop();
            static_cast<Runner*>(self)->Stop(engine.exitCode());
            return;
        }
        engine.Step();
    }
#endif

private:
    // The exit code when the run ends here (help, or a bad option).
    std::optional<int> Parse(int argc, char** argv) {
        AppOptions& o = m_o;
        for (int i = 1; i < argc; ++i) {
            std::string_view arg = argv[i];
            // Acts as soon as it is reached: a bad option before it still fails with code 2, and
            // one after it is never looked at. Nothing has been started yet, so there is nothing
            // to stop.
            if (arg == "--help" || arg == "-h") {
                std::fputs(Options::HelpText().c_str(), stdout);
                if (Application::helpHook) std::fputs(Application::helpHook().c_str(), stdout);
                return 0;
            }
            if (arg.size() < 3 || arg.substr(0, 2) != "--")
                return Fail(2, "unexpected argument '" + std::string(arg) + "' (see --help)");
            std::string_view flag = arg, value;
            bool inlineValue = false;
            // Only the first '=' separates flag and value, so "--set=speed=2" gives the flag
            // "--set" and the value "speed=2".
            if (size_t eq = arg.find('='); eq != std::string_view::npos) {
                flag = arg.substr(0, eq);
                value = arg.substr(eq + 1);
                inlineValue = true;
            }
            const Builtin* b = FindBuiltin(flag);
            const OptionDef* x = b ? nullptr : FindExtra(flag);
            if (!b && !x) return Fail(2, "unknown option '" + std::string(flag) + "' (see --help)");
            const bool takesValue = b ? *b->valueName != '\0' : !x->valueName.empty();
            if (takesValue && !inlineValue) {
                if (i + 1 >= argc) return Fail(2, "option " + std::string(flag) + " needs a value");
                // The next argument is taken whatever it looks like: "--scene --headless" asks for
                // a scene called "--headless".
                value = argv[++i];
            } else if (!takesValue && inlineValue) {
                return Fail(2, "option " + std::string(flag) + " takes no value");
            }
            // Options apply in the order given, so the later of two wins ("--width 600 --width
            // 800" gives 800), except --set, which collects. A registered option without a
            // callback is accepted and has no effect.
            if (b) {
                std::string err = ApplyBuiltin(flag, value, o);
                if (!err.empty()) return Fail(2, err);
            } else if (x->apply && !x->apply(value)) {
                return Fail(2, "invalid value '" + std::string(value) + "' for " + std::string(flag));
            }
        }
        return std::nullopt;
    }

    // The order matters: each step uses what the ones before it set up. A step that opens
    // something also records it in a member, because Stop, reached through Fail, undoes only what
    // is recorded there.
    std::optional<int> Start() {
        const AppOptions& o = m_o;
        if (o.headless) {
            // SDL picks its drivers from these variables when it starts, so they must be set
            // before SDL_Init. The 1 overwrites values the user's environment may already hold.
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
        }
        // The folders have to be known first: the lock, the log file and its path all derive from
        // them.
        if (!o.dataDir.empty()) Paths::SetPersistentDataPath(o.dataDir);
        if (!o.contentDir.empty()) Paths::SetContentPath(o.contentDir);
        std::string err;
        if (!Paths::EnsurePersistentDataPath(&err)) return Fail(1, err);
        // Before the log is opened (it would move the other copy's log
        // aside) and long before the save is read: two copies on one save
        // would each write their own progress over the other's.
        m_folderLock = DataFolderLock::Acquire(Paths::persistentDataPath(), &err);
        // A missing lock means two things. With an error text the run ends; without one the file
        // system has no locks, and the run goes on with a warning, which has to wait until the log
        // is open.
        if (!m_folderLock && !err.empty()) return Fail(1, err);
        const std::string logPath = Paths::Join(Paths::persistentDataPath(), "tollway.log");
        if (!log::OpenFile(logPath)) return Fail(1, "cannot open log file '" + logPath + "'");
        m_logOpen = true;
        if (!m_folderLock)
            log::Warning(
                "the data folder's file system takes no locks: nothing keeps a second copy of the game off it");
        if (o.logLevel == "debug")
            log::SetLevel(log::Level::Debug);
        else if (o.logLevel == "warning")
            log::SetLevel(log::Level::Warning);
        else if (o.logLevel == "error")
            log::SetLevel(log::Level::Error);
        else if (o.logLevel == "info")
            log::SetLevel(log::Level::Info);

        log::Info(std::string("Tollway starting") + (o.headless ? " headless" : "") +
                  (o.fixedDt ? ", fixed frame time " + std::to_string(o.fixedStep) + " s" : "") + "; data folder '" +
                  Paths::persistentDataPath() + "', content folder '" + Paths::contentPath() + "'");

        // Runs once the log is open, so that what the hook logs is kept, and before SDL, the
        // window and the scene are started.
        if (Application::configureHook) {
            std::string cerr;
            if (!Application::configureHook(o, &cerr)) return Fail(2, cerr);
        }

        auto& engine = Engine::Get();
        // The engine object outlives a single run, and a request left from an earlier one would
        // end the loop before its first frame.
        engine.ClearQuitRequest();
        engine.SetFixedStep(o.fixedDt ? o.fixedStep : 0.0f);

        // Every stop signal, SIGHUP and SIGQUIT too, ends the loop and goes
        // through the quit path (the save); SDL's own handlers would only
        // cover SIGINT and SIGTERM.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // Installed before SDL_Init, so a signal that arrives during a slow start is noted and
        // ends the run at Loop's first check.
        StopSignals::Install();
        // The game takes no typed text, yet SDL opens an X input method,
        // and Xlib reads its Compose table (thousands of lines, a character
        // at a time) when it does: some 10 ms of every start in a window.
        // The game's input method gets an empty table; the variable is gone
        // again before anything the game launches could inherit it.
#if !defined(__EMSCRIPTEN__) && !defined(_WIN32) && !defined(__APPLE__)
        const bool emptyCompose = !o.headless && !std::getenv("XCOMPOSEFILE");
        if (emptyCompose) setenv("XCOMPOSEFILE", "/dev/null", 1);
#endif
        m_sdlUp = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0;
#if !defined(__EMSCRIPTEN__) && !defined(_WIN32) && !defined(__APPLE__)
        // Removed only if it was set above; a value from the user's own environment is left in
        // place.
        if (emptyCompose) unsetenv("XCOMPOSEFILE");
#endif
        // A windowed run can't go on without video, but a headless one can: m_sdlUp then stays
        // false, which skips the plain window, event polling and SDL_Quit.
        if (!m_sdlUp) {
            std::string why = SDL_GetError();
            if (!o.headless) return Fail(1, "cannot start SDL video: " + why + " (try --headless)");
            log::Warning("SDL video unavailable (" + why + "); running without it");
        }
        // Comes before the scene load, so that where a window is made, onWindowCreated has been
        // invoked before the first scene's objects exist.
        if (std::optional<int> failed = OpenWindow()) return failed;

        if (!o.scene.empty()) {
            if (!SceneManager::LoadSceneImmediate(o.scene)) return Fail(2, "unknown scene '" + o.scene + "'");
        } else if (SceneManager::sceneCountInBuildSettings() > 0) {
            SceneManager::LoadSceneImmediate(SceneManager::GetSceneNameByBuildIndex(0));
        } else {
            log::Warning("no scenes registered; running an empty world");
        }
        return std::nullopt;
    }

    // There are three outcomes: the hook makes the window, and is called in headless runs too; or
    // a plain SDL window is made; or there is none. The last two poll SDL events if SDL is up.
    std::optional<int> OpenWindow() {
        const AppOptions& o = m_o;
        auto& engine = Engine::Get();
        if (Application::createWindowHook) {
            std::string werr;
            m_windowHookUsed = true;  // torn down again even after a failed creation
            if (!Application::createWindowHook(o, &werr)) return Fail(1, "cannot create the window: " + werr);
            Application::onWindowCreated.Invoke();
            return std::nullopt;
        }
        if (!o.headless && m_sdlUp) {
            m_plain.window = SDL_CreateWindow("Tollway", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                              o.height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
            if (!m_plain.window) return Fail(1, std::string("cannot create the window: ") + SDL_GetError());
            m_plain.renderer = SDL_CreateRenderer(m_plain.window, -1, 0);
            // A missing renderer is not fatal: the window stays open and merely isn't cleared each
            // frame.
            if (m_plain.renderer) {
                // The lambda keeps a pointer to this Runner, so the system must be removed, by
                // this same name, before the Runner and its renderer are gone.
                engine.AddSystem(Phase::Render, "engine.plainWindow", [this] {
                    SDL_SetRenderDrawColor(m_plain.renderer, 24, 28, 36, 255);
                    SDL_RenderClear(m_plain.renderer);
                    SDL_RenderPresent(m_plain.renderer);
                });
            }
            Application::onWindowCreated.Invoke();
        }
        if (m_sdlUp) engine.AddSystem(Phase::Input, "engine.windowEvents", PollWindowEvents);
        return std::nullopt;
    }

    void Loop() {
        const AppOptions& o = m_o;
        auto& engine = Engine::Get();
        m_started = true;
        using Clock = std::chrono::steady_clock;
        // The limits count from here, because the counters need not be at zero when the loop
        // begins. With --frames 3 the loop ends once the count is 3 past this value.
        const uint64_t startFrame = Time::frameCount();
        const double startTime = Time::unscaledTimeAsDouble();
        // The run's own figures: start-up and the scene load stay out of them.
        FrameStats::Get().Reset();
        auto nextStatsLine = Clock::now() + std::chrono::seconds(5);
        while (!engine.quitRequested()) {
            // Read between frames, so a signal never cuts one short. It leaves the exit code as
            // the engine has it.
            if (const int signal = StopSignals::Caught()) {
                log::Info(std::string("stopping on ") + strsignal(signal));
                break;
            }
            if (o.frames && Time::frameCount() - startFrame >= *o.frames) break;
            // Adding up many steps can land a hair below the limit. The 1e-9 absorbs that:
            // 0.9999999995 counts as 1, where without it one more frame would run.
            if (o.seconds && Time::unscaledTimeAsDouble() - startTime + 1e-9 >= *o.seconds) break;
            auto frameStart = Clock::now();
            engine.Step();
            if (o.stats && frameStart >= nextStatsLine) {
                log::Info("stats: " + FrameStats::Format(FrameStats::Get().Recent()));
                // Counted from this frame and not from the missed deadline, so a long stall gives
                // one line and not a burst of them.
                nextStatsLine = frameStart + std::chrono::seconds(5);
            }
            if (!o.fixedDt) {
                // The wait is measured from the start of the frame, so work counts towards it: at
                // 60 a frame has about 16.7 ms, and one that took 5 ms sleeps for 11.7. A frame
                // that ran over doesn't wait, and the lost time isn't made up. A target of zero or
                // less means 60.
                int fps = Time::targetFrameRate() > 0 ? Time::targetFrameRate() : 60;
                std::this_thread::sleep_until(frameStart + std::chrono::duration<double>(1.0 / fps));
            }
        }

        log::Info("quitting after " + std::to_string(Time::frameCount() - startFrame) + " frames");
        if (o.stats) {
            const FrameStats::Summary total = FrameStats::Get().Total();
            char head[64];
            std::snprintf(head, sizeof head, "%llu frames in %.2f s: ", static_cast<unsigned long long>(total.frames),
                          total.seconds);
            const std::string line = head + FrameStats::Format(total);
            log::Info("stats: " + line);
            std::printf("stats: %s\n", line.c_str());
            // Flushed so that the line is out before the teardown starts, even when standard
            // output is a pipe.
            std::fflush(stdout);
        }
    }

    // Quit for every component, then everything the start opened, in
    // reverse; `code` is the run's exit code.
    int Stop(int code) {
        auto& engine = Engine::Get();
        // Components hear of the quit while they still exist, then are destroyed, and preferences
        // are saved last, so values set in either step are included. A start that failed skips all
        // three and leaves the stored preferences untouched.
        if (m_started) {
            engine.SendApplicationQuit();
            detail::World::Get().DestroyAll(true);
            if (!PlayerPrefs::Save()) log::Error("preferences were not saved");
        }
        // The systems go before the renderer and window that the drawing one uses.
        engine.RemoveSystem("engine.plainWindow");
        engine.RemoveSystem("engine.windowEvents");
        // The renderer belongs to the window, so it is destroyed first.
        if (m_plain.renderer) SDL_DestroyRenderer(m_plain.renderer);
        if (m_plain.window) SDL_DestroyWindow(m_plain.window);
        // Also reached when the create hook failed, so the destroy hook has to cope with a
        // half-made window.
        if (m_windowHookUsed && Application::destroyWindowHook) Application::destroyWindowHook();
        if (m_sdlUp) SDL_Quit();
        StopSignals::Restore();
        // Closed late, so that messages from the teardown above still reach the file.
        if (m_logOpen) {
            log::Info("Tollway stopped (exit code " + std::to_string(code) + ")");
            log::CloseFile();
        }
        // Released last: until the preferences and the log are written, a second copy must not get
        // into the folder.
        m_folderLock.reset();
        return code;
    }

    // The one way out of a failed run: said on standard error and in the log
    // (once it is open), then everything started is stopped again.
    int Fail(int code, const std::string& message) {
        // Logged before Stop, which closes the file. Standard error gets the message in every
        // case, as the failure may come before there is a log.
        if (m_logOpen) log::Error(message);
        std::fprintf(stderr, "tollway: %s\n", message.c_str());
        return Stop(code);
    }

    AppOptions m_o;
    PlainWindow m_plain;
    // Null before Start takes it, and for the whole run where the file system has no locks.
    std::unique_ptr<DataFolderLock> m_folderLock;
    bool m_logOpen = false;
    bool m_sdlUp = false;
    bool m_windowHookUsed = false;
    // Set just before the first frame; tells Stop whether components have to be told of the quit.
    bool m_started = false;
};

}  // namespace

#ifdef __EMSCRIPTEN__
// The browser's main loop outlives this call's stack frame.
int RunApplication(int argc, char** argv) {
    static Runner runner;
    return runner.Run(argc, argv);
}
#else
// A temporary is enough here: Run comes back only when the run is over, and Stop has by then
// removed the system that points at the Runner.
int RunApplication(int argc, char** argv) { return Runner().Run(argc, argv); }
#endif

}  // namespace engine
