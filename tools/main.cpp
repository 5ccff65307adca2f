// Entry point of the tollway executable: the game itself, or one of the
// designer/support subcommands.
#include <cstring>

#include "engine/core/Application.h"
#include "engine/net/NetOptions.h"
#include "tools/Commands.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "save") == 0) return tools::RunSaveCommand(argc - 1, argv + 1);
    if (argc > 1 && std::strcmp(argv[1], "economy") == 0) return tools::RunEconomyCommand(argc - 1, argv + 1);
    if (argc > 1 && std::strcmp(argv[1], "simulate") == 0) return tools::RunSimulateCommand(argc - 1, argv + 1);
    engine::RegisterNetOptions();
    tools::RegisterScenes();
    return engine::RunApplication(argc, argv);
}
