#include "cli/command_line.h"

#include <fcntl.h>
#include <string>
#include <vector>

namespace {

// A standard stream that was closed at start gets a descriptor on which every write fails, so no
// file or pipe opened later takes its number and receives output meant for it.
void holdClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl(fd, F_GETFD) < 0) ::open("/dev/null", O_RDONLY);
}

} // namespace

int main(int argc, char** argv) {
    holdClosedStandardStreams();
    std::vector<std::string> args(argv, argv + argc);
    if (auto status = quaymark::runCommandLine(args)) return quaymark::finishOutput(*status);
    return quaymark::startApp(argc, argv);
}
