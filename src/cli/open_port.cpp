#include "cli/command_line.h"
#include "platform/detached_start.h"

namespace quaymark {

int32_t openPort(int64_t n) {
    // The URL is one argument to the opener; no shell sees it. The opener may run the browser
    // itself, so it is never stopped.
    startOpener("http://localhost:" + std::to_string(n));
    return 0;
}

} // namespace quaymark
