// Entry point of the tollway executable: the game itself, or one of the
// designer/support subcommands.
#include <cstring>
#include <exception>
#include <string>

#include "app/Settings.h"
#include "engine/core/Application.h"
#include "engine/net/NetOptions.h"
#include "tools/Commands.h"

namespace {

// Settings come from content/settings.json, then --set overrides on top, so a
// support engineer can point a build at a local server without editing files.
bool ConfigureSettings(const engine::AppOptions& options, std::string* error) {
    try {
        Game::Settings::LoadFromContent();
        for (const auto& [name, value] : options.sets) Game::Settings::Apply(name + "=" + value);
    } catch (const std::exception& e) {
        *error = e.what();
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "save") == 0) return tools::RunSaveCommand(argc - 1, argv + 1);
    if (argc > 1 && std::strcmp(argv[1], "economy") == 0) return tools::RunEconomyCommand(argc - 1, argv + 1);
    if (argc > 1 && std::strcmp(argv[1], "simulate") == 0) return tools::RunSimulateCommand(argc - 1, argv + 1);
    engine::RegisterNetOptions();
    tools::RegisterScenes();
    engine::Application::configureHook = ConfigureSettings;
    engine::Application::helpHook = [] { return "\nSettings (--set NAME=VALUE):\n" + Game::Settings::HelpText(); };
    return engine::RunApplication(argc, argv);
}
