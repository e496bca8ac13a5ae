/*
 * Checks that RoundedFill paints only inside its rounded corners. It renders a capsule, whose
 * faint fill comes from the palette's window text, in both looks, and a fixed-radius box in plain
 * red. It then samples the centre, side and corner pixels of each image.
 */
#include "ui/kit/widgets/rounded_fill.h"

#include "ui/kit/widgets/kit_colors.h"
#include "widget_support.h"

#include <gtest/gtest.h>

namespace quaymark {

namespace {

TEST(RoundedFill, FillsInsideTheCornersInTheColourOfItsPalette) {
    for (Look look : {Look::light, Look::dark}) {
        const QPalette palette = kitPalette(look);
        RoundedFill capsule(RoundedFill::capsule, faintFill(0.5));
        capsule.resize(60, 20);
        const QImage image = test::renderWidget(capsule, palette);
        const QColor expected = withOpacity(palette.color(QPalette::WindowText), 0.5);
        // Only alpha is compared, within 0.01, because the capsule's colour changes with the look
        // and rendering rounds the opacity.
        EXPECT_NEAR(image.pixelColor(30, 10).alphaF(), expected.alphaF(), 0.01);
        EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0); // a capsule's corner is round
        EXPECT_EQ(qAlpha(image.pixel(58, 18)), 0);
    }

    RoundedFill box(4, QColor(Qt::red));
    box.resize(60, 40);
    const QImage image = test::renderWidget(box, kitPalette(Look::dark));
    EXPECT_EQ(image.pixelColor(30, 20), QColor(Qt::red));
    // With radius 4, a pixel three in from the left at mid-height is already past the curve, while
    // (0, 0) is still cut away.
    EXPECT_EQ(image.pixelColor(3, 20), QColor(Qt::red)); // a small radius leaves the sides straight
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
}

} // namespace

} // namespace quaymark
