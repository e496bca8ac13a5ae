#include "ui/kit/contrast.h"

#include <gtest/gtest.h>

namespace quaymark {

namespace {

Rgba rgb(uint32_t value) {
    return rgbaFromRgb(value);
}

TEST(Contrast, RatiosMatchTheWcagReferenceValues) {
    struct Case {
        uint32_t a, b;
        double ratio;
    };
    for (const Case& c :
         {Case{0x000000, 0xFFFFFF, 21.0}, Case{0xFFFFFF, 0x000000, 21.0}, Case{0x777777, 0x777777, 1.0},
          Case{0x767676, 0xFFFFFF, 4.54}, Case{0xF0F0F0, 0x202020, 14.3}})
        EXPECT_NEAR(contrastRatio(rgb(c.a), rgb(c.b)), c.ratio, 0.05) << std::hex << c.a << " on " << c.b;
}

TEST(Contrast, CompositingBlendsByAlphaAndIsOpaque) {
    EXPECT_EQ(compositeOver(Rgba{255, 255, 255, 0}, rgb(0x202020)), rgb(0x202020));
    EXPECT_EQ(compositeOver(Rgba{10, 20, 30, 255}, rgb(0xFFFFFF)), (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(compositeOver(Rgba{255, 255, 255, 128}, rgb(0x000000)), (Rgba{128, 128, 128, 255}));
}

// A pale brand colour on a tile tinted with itself: lifted off the tile, in the direction the
// backdrop leaves room for, and no further than the floor; colours that already stand out stay.
TEST(Contrast, FloorMovesOnlyWhatIsTooFaintAndOnlyAsFarAsNeeded) {
    struct Case {
        const char* what;
        uint32_t ink, backdrop;
        bool changes;
    };
    for (const Case& c : {Case{"cream on its light tile", 0xFBF0DF, 0xEFE9E7, true},
                          Case{"navy on its dark tile", 0x02569B, 0x243341, true},
                          Case{"blue on near-white", 0x02569B, 0xEFE9E7, false},
                          Case{"cream on near-black", 0xFBF0DF, 0x24272A, false}}) {
        const Rgba ink = rgb(c.ink);
        const Rgba backdrop = rgb(c.backdrop);
        const Rgba floored = withContrastFloor(ink, backdrop, 2.0);
        EXPECT_EQ(floored != ink, c.changes) << c.what;
        EXPECT_GE(contrastRatio(floored, backdrop), 2.0) << c.what;
        if (!c.changes) continue;
        EXPECT_LT(contrastRatio(floored, backdrop), 2.1) << c.what << ": moved further than needed";
        // The hue survives: the channels keep their order.
        EXPECT_EQ(ink.r >= ink.g, floored.r >= floored.g) << c.what;
        EXPECT_EQ(ink.g >= ink.b, floored.g >= floored.b) << c.what;
    }
    EXPECT_EQ(withContrastFloor(Rgba{251, 240, 223, 90}, rgb(0xEFE9E7), 2.0).a, 90) << "alpha is kept";
}

} // namespace

} // namespace quaymark
