#include "cli/command_line.h"

#include <cstdio>

namespace quaymark {

std::optional<int32_t> runCommandLine(const std::vector<std::string>&) { return std::nullopt; }

int startApp(int, char**) {
    std::fputs("quaymark: the app is not part of this build\n", stderr);
    return 1;
}

} // namespace quaymark
