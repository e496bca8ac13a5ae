// Runs the tray tests on a desktop of their own: a private session bus (dbus-run-session), an X
// server (Xvfb, which picks a free display itself) and a window manager (openbox). Without them
// the tests skip.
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
}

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
    static char flag[] = "--quaymark-private-bus";
    if (argc > 1 && std::strcmp(argv[1], flag) == 0) {
        argv[1] = argv[0];
        ++argv;
        --argc;
    } else {
        std::vector<char*> args{const_cast<char*>("dbus-run-session"), const_cast<char*>("--"), argv[0],
                                flag};
        args.insert(args.end(), argv + 1, argv + argc);
        args.push_back(nullptr);
        execvp(args[0], args.data());
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    pid_t xvfb = -1, openbox = -1;
    int display = getenv("DBUS_SESSION_BUS_ADDRESS") ? startXvfb(xvfb) : -1;
    if (display >= 0) {
        setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        openbox = start({"openbox", "--sm-disable"});
        quaymark::test::hasDesktop = openbox > 0 && quaymark::test::waitForWindowManager();
    }
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    int status = RUN_ALL_TESTS();
    for (pid_t pid : {openbox, xvfb})
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    return status;
}
