// Placeholder until the save subcommand lands.
#include <cstdio>

#include "tools/Commands.h"

namespace tools {

int RunSaveCommand(int, char**) {
    std::fprintf(stderr, "tollway save: not available in this build\n");
    return 2;
}

}  // namespace tools
