// The panel's widgets offscreen, away from the desktop: no session bus, Reduce Motion on.
#include "ui/kit/widgets/appearance.h"
#include "ui/kit/widgets/reduce_motion.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    QApplication app(argc, argv);
    quaymark::Appearance::instance().pin(quaymark::Look::light);
    quaymark::setReduceMotionOverride(true);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
