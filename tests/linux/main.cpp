// Runs the tests on a private session bus of their own, started by dbus-run-session, so no test
// talks to the desktop's real notification server. Tests that need the bus skip without one.
#include "linux_test_env.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace quaymark::test {
bool hasPrivateBus = false;
}

int main(int argc, char** argv) {
    static char flag[] = "--quaymark-private-bus";
    if (argc > 1 && std::strcmp(argv[1], flag) == 0) {
        quaymark::test::hasPrivateBus = true;
        argv[1] = argv[0];
        ++argv;
        --argc;
    } else {
        std::vector<char*> args{const_cast<char*>("dbus-run-session"), const_cast<char*>("--"), argv[0],
                                flag};
        args.insert(args.end(), argv + 1, argv + argc);
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // dbus-run-session is missing: run without a bus.
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
