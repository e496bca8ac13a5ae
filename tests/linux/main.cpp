// Runs the tests on a private session bus of their own, started by dbus-run-session, so no test
// talks to the desktop's real notification server. Tests that need the bus skip without one.
#include "linux_test_env.h"
#include "support/private_bus.h"
#include "support/test_listing.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <cstdlib>

namespace quaymark::test {
bool hasPrivateBus = false;
}

int main(int argc, char** argv) {
    if (quaymark::test::onlyListing(argc, argv)) return quaymark::test::listTests(argc, argv);
    quaymark::test::hasPrivateBus = quaymark::test::runOnPrivateBus(argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
