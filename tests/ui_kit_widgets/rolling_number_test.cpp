#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/kit/widgets/rolling_number.h"

#include <gtest/gtest.h>

namespace quaymark {
namespace {

TEST(RollingNumber, TheFirstValueShowsAtOnceAndLaterOnesRollInUnlessMotionIsReduced) {
    RollingNumber number(kitFont(10.5), Color(NamedColor::secondary));
    number.setValue(2);
    EXPECT_EQ(number.text(), "2");
    EXPECT_EQ(number.progress(), 1);
    number.setValue(3); // Reduce Motion is on in these tests
    EXPECT_EQ(number.text(), "3");
    EXPECT_EQ(number.progress(), 1);
    EXPECT_EQ(number.accessibleName(), "3");

    setReduceMotionOverride(false);
    number.setValue(12);
    EXPECT_EQ(number.text(), "12");
    EXPECT_LT(number.progress(), 1);
    setReduceMotionOverride(true);
}

// A figure given as text rolls to a new text and stays put when the text is the same.
TEST(RollingNumber, AFigureGivenAsTextRollsOnlyWhenItsTextChanges) {
    setReduceMotionOverride(false);
    RollingNumber figure(kitFont(15), Color(NamedColor::primary), nullptr, Spring{0.5, 0.85});
    figure.setText("1.5%");
    EXPECT_EQ(figure.progress(), 1);
    figure.setText("12.0%");
    EXPECT_EQ(figure.text(), "12.0%");
    EXPECT_TRUE(figure.isRolling());
    figure.setText("12.0%");
    EXPECT_TRUE(figure.isRolling()) << "the same text keeps the roll under way";
    setReduceMotionOverride(true);
}

} // namespace
} // namespace quaymark
