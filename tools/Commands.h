// Subcommands of the tollway executable. Each lives in its own source file and
// returns the process exit code; argv[0] is the subcommand's name.
#pragma once

namespace tools {

int RunSaveCommand(int argc, char** argv);      // tollway save dump|write ...
int RunEconomyCommand(int argc, char** argv);   // tollway economy [--in FILE]
int RunSimulateCommand(int argc, char** argv);  // tollway simulate --hours H ...
int RunScreensCommand(int argc, char** argv);   // tollway screens --out DIR ...
int RunReportCommand(int argc, char** argv);    // tollway report --hours H ...

// Registers the game's scenes (build index 0 is the start-up scene).
void RegisterScenes();

}  // namespace tools
