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

} // namespace
} // namespace quaymark
