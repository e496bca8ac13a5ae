#include "cli/command_line.h"
#include "discovery/process_runner.h"
#include "discovery/tool_paths.h"

namespace quaymark {

int32_t openPort(int64_t n) {
    // The URL is one argument to the opener; no shell sees it.
    if (const auto opener = toolPath(&ToolPaths::opener))
        runCommand(*opener, {"http://localhost:" + std::to_string(n)}, {.timeout = std::chrono::seconds(5)});
    return 0;
}

} // namespace quaymark
