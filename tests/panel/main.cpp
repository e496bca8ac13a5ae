// The panel's widgets, offscreen.
#include "ui/kit/widgets/reduce_motion.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Set before QApplication is built, so widgets render without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Every test starts under Reduce Motion; MotionFixture turns it off and back on.
    quaymark::setReduceMotionOverride(true);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
