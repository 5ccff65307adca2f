// The executable's runner: command-line options, data folder, log file,
// window (through the gfx layer's hook), the frame loop until quit or the
// requested amount of game time, then quit hooks and a final preferences save.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Events.h"

namespace engine {

struct AppOptions {
    bool headless = false;
    std::optional<uint64_t> frames;
    std::optional<double> seconds;
    bool fixedDt = false;
    float fixedStep = 1 / 60.f;
    std::string dataDir, contentDir, scene;
    std::optional<std::string> screenshot;
    int width = 540, height = 960;
    std::vector<std::pair<std::string, std::string>> sets;  // --set k=v, for the settings file
    std::string logLevel;
    bool stats = false;  // frame rate and phase times to the log, and a summary at exit
};

// Registry of extra flags, so other layers' options show in --help and are
// parsed with the built-in ones. Register before RunApplication.
class Options {
public:
    // An empty valueName makes a flag without value (apply gets ""). apply
    // returns false to reject the value (exit code 2 with a message).
    static void Register(std::string flag, std::string valueName, std::string help,
                         std::function<bool(std::string_view value)> apply);
    static std::string HelpText();
    static void ResetForTests();
};

int RunApplication(int argc, char** argv);

class Application {
public:
    static bool isHeadless();
    static const AppOptions& options();
    static void Quit();
    static void Minimize();
    static std::string platform() { return "desktop"; }

    static inline Event<> onWindowCreated;
    static inline std::function<void()> minimizeHook;
    // Installed by the gfx layer: creates the window and renderer (a hidden
    // or software one when headless) and registers its own input and render
    // systems. Returns false with a message on failure. Without it the runner
    // opens a plain SDL window itself (none when headless) and polls the
    // window events.
    static inline std::function<bool(const AppOptions&, std::string* error)> createWindowHook;
    static inline std::function<void()> destroyWindowHook;
    // Installed by the game: runs once the data and content folders and the
    // log are set, before the window opens, to load settings and apply the
    // --set overrides. Returns false with a message to stop the start.
    static inline std::function<bool(const AppOptions&, std::string* error)> configureHook;
    // Extra text for --help (the game's settings and their defaults).
    static inline std::function<std::string()> helpHook;
};

}  // namespace engine
