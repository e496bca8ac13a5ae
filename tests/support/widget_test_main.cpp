// Widget tests run offscreen, away from the desktop's settings: no session bus (so no portal), fonts
// and look pinned, and Reduce Motion on unless a test turns it off.
//
// With QUAYMARK_TEST_DESKTOP=xfce they run instead on an X server of their own, as the app runs on
// a GTK-based desktop: Qt then takes that desktop's theme, under which Return presses a focused
// button (the offscreen platform has no such theme).
#include "support/test_listing.h"
#include "support/x_server.h"
#include "ui/kit/widgets/appearance.h"
#include "ui/kit/widgets/focus_ring.h"
#include "ui/kit/widgets/key_repeat.h"
#include "ui/kit/widgets/reduce_motion.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

int main(int argc, char** argv) {
    if (quaymark::test::onlyListing(argc, argv)) return quaymark::test::listTests(argc, argv);
    pid_t xServer = -1;
    const char* desktop = std::getenv("QUAYMARK_TEST_DESKTOP");
    if (desktop && std::string(desktop) == "xfce") {
        const int display = quaymark::test::startXvfb(xServer);
        if (display < 0) {
            std::fprintf(stderr, "no X server for the Xfce run (Xvfb)\n");
            return 1;
        }
        setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("XDG_CURRENT_DESKTOP", "XFCE", 1);
        unsetenv("QT_QPA_PLATFORMTHEME");
        unsetenv("WAYLAND_DISPLAY");
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("QUAYMARK_REDUCE_MOTION");
    int status = 0;
    {
        QApplication app(argc, argv);
        quaymark::mendKeyRepeats(app); // as the app does
        quaymark::ringsFollowInput(app);
        quaymark::Appearance::instance().pin(quaymark::Look::light);
        quaymark::setReduceMotionOverride(true);
        testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    if (xServer > 0) {
        kill(xServer, SIGTERM);
        waitpid(xServer, nullptr, 0);
    }
    return status;
}
