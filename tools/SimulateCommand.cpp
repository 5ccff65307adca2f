// Placeholder until the simulate subcommand lands.
#include <cstdio>

#include "tools/Commands.h"

namespace tools {

int RunSimulateCommand(int, char**) {
    std::fprintf(stderr, "tollway simulate: not available in this build\n");
    return 2;
}

}  // namespace tools
