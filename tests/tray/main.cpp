// Runs the tray tests on a desktop of their own: a private session bus (dbus-run-session), an X
// server (Xvfb, which picks a free display itself) and a window manager (openbox). Without them
// the tests skip.
#include "support/private_bus.h"
#include "tray_desktop.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace quaymark::test {
bool hasDesktop = false;
bool windowManagerUp = false;
} // namespace quaymark::test

namespace {

pid_t start(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

void stop(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// Starts Xvfb on a display it chooses and returns that display's number; -1 when it fails.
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
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    return number.empty() ? -1 : std::atoi(number.c_str());
}

} // namespace

int main(int argc, char** argv) {
    const bool bus = quaymark::test::runOnPrivateBus(argc, argv);

    // A machine with the tools but a desktop that does not come up fails the tests; a machine
    // without them skips them.
    const bool tools = std::system("command -v Xvfb openbox >/dev/null 2>&1") == 0;
    quaymark::test::hasDesktop = bus && tools;
    pid_t xvfb = -1, openbox = -1;
    unsetenv("WAYLAND_DISPLAY");
    // Servers started side by side by parallel tests may race for a display; start again then.
    for (int attempt = 0; quaymark::test::hasDesktop && attempt < 4; ++attempt) {
        stop(openbox);
        stop(xvfb);
        const int display = startXvfb(xvfb);
        if (display < 0) continue;
        setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
        openbox = start({"openbox", "--sm-disable"});
        if ((quaymark::test::windowManagerUp = quaymark::test::waitForWindowManager(openbox))) break;
    }
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    int status = RUN_ALL_TESTS();
    stop(openbox);
    stop(xvfb);
    return status;
}
