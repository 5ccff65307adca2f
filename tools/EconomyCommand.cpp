// Placeholder until the economy subcommand lands.
#include <cstdio>

#include "tools/Commands.h"

namespace tools {

int RunEconomyCommand(int, char**) {
    std::fprintf(stderr, "tollway economy: not available in this build\n");
    return 2;
}

}  // namespace tools
