/*
 * Starts Xvfb, which picks a free display itself and writes that display's number down a pipe; the
 * parent reads the number back.
 */
#include "support/x_server.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace quaymark::test {

int startXvfb(pid_t& pid) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent's write end must close, or read would never see end of file if Xvfb died without
    // writing.
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    return number.empty() ? -1 : std::atoi(number.c_str());
}

} // namespace quaymark::test
