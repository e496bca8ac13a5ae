#include "ui/kit/widgets/appearance.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/motion.h"
#include "ui/kit/widgets/reduce_motion.h"

#include <QApplication>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QStyle>
#include <QVariantAnimation>
#include <gtest/gtest.h>

#include <cstdlib>

namespace quaymark {

namespace {

TEST(KitFoundation, PinnedLookAppliesOurPaletteAndTellsTheViews) {
    QSignalSpy changed(&Appearance::instance(), &Appearance::lookChanged);
    Appearance::instance().pin(Look::dark);
    EXPECT_EQ(Appearance::instance().look(), Look::dark);
    EXPECT_EQ(lookOf(QApplication::palette()), Look::dark);
    // The kit's style over Fusion.
    auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->baseStyle()->name().toLower(), "fusion");
    Appearance::instance().pin(Look::light);
    EXPECT_EQ(lookOf(QApplication::palette()), Look::light);
    EXPECT_EQ(changed.count(), 2);
}

TEST(KitFoundation, ReduceMotionEnvironmentComesFirst) {
    setReduceMotionOverride(std::nullopt);
    setenv("QUAYMARK_REDUCE_MOTION", "1", 1);
    EXPECT_TRUE(reduceMotion());
    setenv("QUAYMARK_REDUCE_MOTION", "0", 1);
    EXPECT_FALSE(reduceMotion());
    unsetenv("QUAYMARK_REDUCE_MOTION");
    setReduceMotionOverride(true);
}

TEST(KitFoundation, ReduceMotionShowsTheEndStateAtOnce) {
    QVariantAnimation animation;
    animation.setStartValue(0.0);
    animation.setEndValue(1.0);
    animation.setDuration(springMilliseconds());
    animation.setEasingCurve(springEasing());
    double shown = -1;
    QObject::connect(&animation, &QVariantAnimation::valueChanged,
                     [&](const QVariant& v) { shown = v.toDouble(); });
    startOrFinish(&animation);
    EXPECT_NE(animation.state(), QAbstractAnimation::Running);
    EXPECT_DOUBLE_EQ(shown, 1.0);

    // Reused from elsewhere towards the end it already reached: the end is still announced,
    // or whatever follows the animation would stay where the other change left it.
    shown = -1;
    animation.setStartValue(0.5);
    animation.setEndValue(1.0);
    startOrFinish(&animation);
    EXPECT_DOUBLE_EQ(shown, 1.0);

    setReduceMotionOverride(false);
    startOrFinish(&animation);
    EXPECT_EQ(animation.state(), QAbstractAnimation::Running);
    animation.stop();
    setReduceMotionOverride(true);
}

TEST(KitFoundation, SpringEasingEndsAtOne) {
    const QEasingCurve curve = springEasing();
    EXPECT_DOUBLE_EQ(curve.valueForProgress(0), 0);
    EXPECT_DOUBLE_EQ(curve.valueForProgress(1), 1);
    EXPECT_GT(springMilliseconds(), 200);
}

} // namespace

} // namespace quaymark
