// Before any Qt header: the fixture has a member named like Qt's `signals` keyword.
#include "support/services_fixture.h"

#include "support/animations.h"
#include "support/row_entry.h"
#include "ui/kit/widgets/list_motion.h"
#include "ui/kit/widgets/motion_effect.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/kit/widgets/symbol_replace.h"
#include "ui/window/inspector/inspector_actions.h"
#include "ui/window/inspector/port_inspector.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QVariantAnimation>
#include <gtest/gtest.h>

#undef signals

namespace quaymark {

namespace {

using test::finish;

using B = InspectorBlock;

struct InspectorMotion : ::testing::Test {
    test::ServicesFixture f;
    std::shared_ptr<PortStore> store = f.makeStore();
    ListeningPort web = f.runningPort(100, 3000);
    void SetUp() override { setReduceMotionOverride(false); }
    void TearDown() override { setReduceMotionOverride(true); }
};

} // namespace

// A block that appears with the data fades in while the blocks below slide down to make room;
// at rest none of them keeps an effect.
TEST_F(InspectorMotion, ABlockThatAppearsFadesInAndTheOthersSlide) {
    PortInspector inspector(store, test::rowEntry(web, true));
    inspector.resize(360, 2000);
    inspector.show();
    QApplication::processEvents();
    QWidget* details = inspector.block(B::details);
    ASSERT_TRUE(details);
    const int detailsWas = details->y();
    ListeningPort sampled = web;
    sampled.cpu = 4; // the first CPU sample brings the usage card
    inspector.setEntry(test::rowEntry(sampled, true));
    QWidget* usage = inspector.block(B::usage);
    ASSERT_TRUE(usage);
    auto* appearing = qobject_cast<MotionEffect*>(usage->graphicsEffect());
    ASSERT_TRUE(appearing);
    EXPECT_EQ(appearing->opacity(), 0);
    ASSERT_TRUE(inspector.blockMotion());
    EXPECT_TRUE(inspector.blockMotion()->isMoving());
    if (details->y() != detailsWas) {
        auto* sliding = qobject_cast<MotionEffect*>(details->graphicsEffect());
        ASSERT_TRUE(sliding);
        EXPECT_EQ(details->y() + sliding->offset().y(), detailsWas) << "drawn where it was";
    }
    finish(inspector.blockMotion()->animation());
    EXPECT_FALSE(usage->graphicsEffect());
    EXPECT_FALSE(details->graphicsEffect());
}

// Arming the stop and copying swap their symbols through the replace effect on their springs.
TEST_F(InspectorMotion, ButtonsSwapTheirSymbols) {
    PortInspector inspector(store, test::rowEntry(web, true));
    inspector.resize(360, 2000);
    inspector.show();
    QApplication::processEvents();
    InspectorKillButton* kill = inspector.killButton();
    QTest::mouseClick(kill, Qt::LeftButton);
    SymbolReplace* replace = kill->symbolReplace();
    EXPECT_EQ(replace->symbol(), "exclamationmark.triangle.fill");
    EXPECT_EQ(replace->animation()->state(), QAbstractAnimation::Running);
    EXPECT_LT(replace->progress(), 1);
    finish(replace->animation());
    EXPECT_EQ(replace->progress(), 1);

    inspector.actions()->copyButton()->click();
    SymbolReplace* copied = inspector.actions()->copySymbol();
    EXPECT_EQ(copied->symbol(), "checkmark");
    EXPECT_EQ(copied->animation()->state(), QAbstractAnimation::Running);
    EXPECT_NE(copied->animation()->duration(), replace->animation()->duration()) << "each on its own spring";
}

} // namespace quaymark
