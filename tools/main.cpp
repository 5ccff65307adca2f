// Entry point of the tollway executable: the game itself, or one of the
// designer/support subcommands.
#include <cstring>
#include <exception>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/RunState.h"
#include "data/Settings.h"
#include "engine/core/Application.h"
#include "engine/net/NetOptions.h"
#include "tools/Commands.h"

namespace {

nlohmann::json ToJson(const Game::SettingValue& v) {
    return std::visit([](const auto& x) { return nlohmann::json(x); }, v);
}

// Settings come from content/settings.json, then --set overrides on top, so a
// support engineer can point a build at a local server without editing files.
bool ConfigureSettings(const engine::AppOptions& options, std::string* error) {
    try {
        // Options such as --ad-agent set their setting while the command line
        // is parsed, before the file is read; they must win over the file.
        std::vector<std::pair<std::string, Game::SettingValue>> fromOptions;
        for (const auto& d : Game::Settings::List())
            if (Game::Settings::IsOverridden(d.name)) fromOptions.emplace_back(d.name, Game::Settings::Get(d.name));
        Game::Settings::LoadFromContent();
        for (const auto& [name, value] : fromOptions) Game::Settings::SetValue(name, ToJson(value));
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
    if (argc > 1 && std::strcmp(argv[1], "screens") == 0) return tools::RunScreensCommand(argc - 1, argv + 1);
    if (argc > 1 && std::strcmp(argv[1], "report") == 0) return tools::RunReportCommand(argc - 1, argv + 1);
    engine::RegisterNetOptions();
    tools::RegisterScenes();
    engine::Application::configureHook = ConfigureSettings;
    engine::Application::helpHook = [] { return "\nSettings (--set NAME=VALUE):\n" + Game::Settings::HelpText(); };
    // The game's state for this start, destroyed when it ends.
    core::RunState run;
    return engine::RunApplication(argc, argv);
}
