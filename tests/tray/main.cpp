// Runs the tray tests on a desktop of their own: a private session bus (dbus-run-session), an X
// server and a window manager. Without them the tests skip.
#include "support/private_bus.h"
#include "support/test_listing.h"
#include "tray_desktop.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (quaymark::test::onlyListing(argc, argv)) return quaymark::test::listTests(argc, argv);
    quaymark::test::startDesktop(quaymark::test::runOnPrivateBus(argc, argv));
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    int status = RUN_ALL_TESTS();
    quaymark::test::stopDesktop();
    return status;
}
