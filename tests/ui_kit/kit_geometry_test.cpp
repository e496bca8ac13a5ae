#include "ui/kit/kit_geometry.h"
#include "ui/kit/named_colors.h"
#include "ui/kit/spring_curve.h"
#include "ui/kit/symbol_table.h"

#include <gtest/gtest.h>

namespace quaymark {

namespace {

TEST(KitGeometry, IconTileDimensionsAreFractionsOfItsSize) {
    const IconTileGeometry g = iconTileGeometry(30);
    EXPECT_DOUBLE_EQ(g.cornerRadius, 8.1);
    EXPECT_DOUBLE_EQ(g.fillOpacity, 0.18);
    EXPECT_DOUBLE_EQ(g.appIconSide, 25.5);
    EXPECT_DOUBLE_EQ(g.logoSide, 15);
    EXPECT_DOUBLE_EQ(g.symbolPointSize, 12.9);
    EXPECT_DOUBLE_EQ(g.badgeSide, 12.6);
    EXPECT_DOUBLE_EQ(g.badgeInset, 1.8);
    EXPECT_DOUBLE_EQ(g.badgeOffset, 3.6);

    const IconTileGeometry doubled = iconTileGeometry(60);
    EXPECT_DOUBLE_EQ(doubled.cornerRadius, 2 * g.cornerRadius);
    EXPECT_DOUBLE_EQ(doubled.logoSide, 2 * g.logoSide);
    EXPECT_DOUBLE_EQ(doubled.symbolPointSize, 2 * g.symbolPointSize);
    EXPECT_DOUBLE_EQ(doubled.badgeSide, 2 * g.badgeSide);
    EXPECT_DOUBLE_EQ(doubled.badgeOffset, 2 * g.badgeOffset);
}

TEST(KitGeometry, ContainerBadgeHangsOverTheBottomRightCorner) {
    // Its bottom-right corner lies 3.6 points right of and below the tile's.
    const Box box = containerBadgeBox(30);
    EXPECT_NEAR(box.x, 21, 1e-9);
    EXPECT_NEAR(box.y, 21, 1e-9);
    EXPECT_NEAR(box.x + box.width, 33.6, 1e-9);
    EXPECT_NEAR(box.y + box.height, 33.6, 1e-9);
}

TEST(KitGeometry, HealthDotColourBorderAndPulse) {
    struct Case {
        Health health;
        NamedColor color;
        bool pulsesWhenAllowed;
    };
    const Case cases[] = {
        {Health::responding(200), NamedColor::green, true},
        {Health::serverError(503), NamedColor::red, false},
        {Health::noResponse(), NamedColor::orange, false},
        {Health::unknown(), NamedColor::gray, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health.label());
        EXPECT_EQ(healthColor(c.health), c.color);
        EXPECT_EQ(healthDotPulses(c.health, true), c.pulsesWhenAllowed);
        EXPECT_FALSE(healthDotPulses(c.health, false));
    }
    EXPECT_EQ(healthDotBorderWidth(8), 0);
    EXPECT_EQ(healthDotBorderWidth(8.5), 1.5);
    EXPECT_EQ(healthDotBorderWidth(10), 1.5);
}

TEST(KitGeometry, PulseGrowsToTwoPointSixAndFadesOutEveryCycle) {
    EXPECT_DOUBLE_EQ(pulseFrame(0).scale, 1);
    EXPECT_DOUBLE_EQ(pulseFrame(0).opacity, 1);
    const PulseFrame late = pulseFrame(1.5999);
    EXPECT_NEAR(late.scale, 2.6, 1e-3);
    EXPECT_NEAR(late.opacity, 0, 1e-3);
    // Eased out: more than half of the growth in the first half of the time.
    EXPECT_GT(pulseFrame(0.8).scale, 1.8);
    // It starts over after 1.6 s.
    EXPECT_NEAR(pulseFrame(1.6 + 0.3).scale, pulseFrame(0.3).scale, 1e-9);
    double previous = 0;
    for (double t = 0; t < 1.6; t += 0.05) {
        EXPECT_GT(pulseFrame(t).scale, previous);
        previous = pulseFrame(t).scale;
    }
}

// A frame that lands on the same pixels as the last one drawn needs no repaint.
TEST(KitGeometry, PulseFramesDrawTheSameOnlyWhenTheyLandOnTheSamePixels) {
    const struct {
        const char* what;
        PulseFrame a, b;
        bool same;
    } cases[] = {
        {"a hair larger", {1.5, 0.5}, {1.5001, 0.5}, true},
        {"a quarter point larger", {1.5, 0.5}, {1.5 + 0.25 / 8, 0.5}, false},
        {"one alpha level fainter", {1.5, 0.5}, {1.5, 0.5 - 1 / (255 * kPulseRingAlpha)}, false},
        {"both gone, whatever their size", {2.5, 0.001}, {2.6, 0}, true},
        {"gone against faint", {2.6, 0}, {2.6, 0.01}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(drawnPulse(c.a, 8) == drawnPulse(c.b, 8), c.same) << c.what;
    // Twenty frames a second: every frame of the visible cycle moves the ring.
    for (double t = 0; t + 0.05 < 1.4; t += 0.05)
        EXPECT_NE(drawnPulse(pulseFrame(t), 7), drawnPulse(pulseFrame(t + 0.05), 7)) << t;
}

TEST(KitGeometry, KeycapsPadOnlyCapsOfMoreThanOneCharacter) {
    EXPECT_EQ(keycapMetrics("Space").horizontalPadding, 4);
    EXPECT_EQ(keycapMetrics("P").horizontalPadding, 0);
    EXPECT_EQ(keycapMetrics("⌘").horizontalPadding, 0);
    // A character built of several code points is still one character.
    EXPECT_EQ(keycapMetrics("É").horizontalPadding, 0);
    const KeycapMetrics m = keycapMetrics("P");
    EXPECT_EQ(m.minSide, 18);
    EXPECT_EQ(m.fontSize, 10.5);
    EXPECT_EQ(m.cornerRadius, 4);
    EXPECT_EQ(m.spacing, 3);
}

TEST(KitGeometry, PortPillDiffersOnlyInSizeColourAndFill) {
    const PortPillMetrics prominent = portPillMetrics(true);
    const PortPillMetrics quiet = portPillMetrics(false);
    EXPECT_EQ(prominent.fontSize, 12);
    EXPECT_EQ(quiet.fontSize, 11.5);
    EXPECT_EQ(prominent.textColor, NamedColor::accent);
    EXPECT_EQ(quiet.textColor, NamedColor::secondary);
    EXPECT_EQ(prominent.fillColor, NamedColor::accent);
    EXPECT_EQ(prominent.fillOpacity, 0.12);
    EXPECT_EQ(quiet.fillColor, NamedColor::primary);
    EXPECT_EQ(quiet.fillOpacity, 0.07);
    EXPECT_EQ(prominent.horizontalPadding, quiet.horizontalPadding);
    EXPECT_EQ(prominent.verticalPadding, quiet.verticalPadding);
}

TEST(KitGeometry, SpringSettlesWithLittleOvershoot) {
    EXPECT_EQ(springProgress(kListSpring, 0), 0);
    const double settle = springSettleSeconds(kListSpring);
    EXPECT_GT(settle, 0.2);
    EXPECT_LT(settle, 0.6);
    EXPECT_NEAR(springProgress(kListSpring, settle), 1, 1e-3);
    double peak = 0;
    for (double t = 0; t < 1; t += 0.005)
        peak = std::max(peak, springProgress(kListSpring, t));
    EXPECT_GT(peak, 1);
    EXPECT_LT(peak, 1.01);
    EXPECT_NEAR(cubicBezierProgress(0, 0, 0.58, 1, 0.5), easeOutProgress(0.5), 1e-12);
    EXPECT_GT(easeOutProgress(0.5), 0.5);
}

TEST(KitSymbols, EveryClassifierSymbolHasAGlyphAndUnknownNamesHaveNone) {
    for (const char* name :
         {"terminal.fill", "cylinder.split.1x2.fill", "bolt.horizontal.fill", "globe", "iphone",
          "cup.and.saucer.fill", "shippingbox.fill", "macwindow", "server.rack", "gearshape.fill"})
        EXPECT_TRUE(symbolCodepoint(name).has_value()) << name;
    EXPECT_EQ(symbolCodepoint("terminal.fill"), U'\uEB8E');
    EXPECT_FALSE(symbolCodepoint("no.such.symbol").has_value());
    EXPECT_FALSE(symbolCodepoint("").has_value());
}

TEST(KitColors, HuesFollowTheLookAndRolesFadeThePrimary) {
    EXPECT_EQ(namedColorRgba(NamedColor::blue, Look::light), rgbaFromRgb(0x007AFF));
    EXPECT_EQ(namedColorRgba(NamedColor::blue, Look::dark), rgbaFromRgb(0x0A84FF));
    for (NamedColor hue : {NamedColor::red, NamedColor::green, NamedColor::orange, NamedColor::teal})
        EXPECT_NE(namedColorRgba(hue, Look::light), namedColorRgba(hue, Look::dark)) << colorName(hue);
    EXPECT_EQ(roleAlpha(NamedColor::primary), 1);
    EXPECT_LT(roleAlpha(NamedColor::tertiary), roleAlpha(NamedColor::secondary));
    EXPECT_LT(roleAlpha(NamedColor::secondary), 1);
    EXPECT_EQ(rgbaFromRgb(0x2496ED), (Rgba{0x24, 0x96, 0xED, 255}));
}

} // namespace

} // namespace quaymark
