#include "ui/kit/widgets/kit_fonts.h"

#include <gtest/gtest.h>

using namespace quaymark;

// Counts and times keep the interface's typeface; only their digits are of one width.
TEST(KitFonts, MonospacedDigitsStayInTheInterfaceFont) {
    const QFont digits = kitFont(10.5, QFont::Medium, FontDesign::monospacedDigits);
    const QFont standard = kitFont(10.5, QFont::Medium);
    EXPECT_EQ(digits.family(), standard.family());
    EXPECT_EQ(digits.pixelSize(), 10);
    EXPECT_EQ(digits.weight(), QFont::Medium);
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    EXPECT_EQ(digits.featureValue(QFont::Tag("tnum")), 1u);
#endif
}
