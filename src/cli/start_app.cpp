#include "cli/command_line.h"

#include <cstdio>

namespace quaymark {

// Stands in for the app module until it is part of the build.
int startApp(int, char**) {
    std::fputs("quaymark: the app is not part of this build\n", stderr);
    return 1;
}

} // namespace quaymark
