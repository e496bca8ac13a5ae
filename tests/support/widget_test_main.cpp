// Widget tests run offscreen, away from the desktop's settings: no session bus (so no portal), fonts
// and look pinned, and Reduce Motion on unless a test turns it off.
#include "ui/kit/widgets/appearance.h"
#include "ui/kit/widgets/reduce_motion.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("QUAYMARK_REDUCE_MOTION");
    QApplication app(argc, argv);
    quaymark::Appearance::instance().pin(quaymark::Look::light);
    quaymark::setReduceMotionOverride(true);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
