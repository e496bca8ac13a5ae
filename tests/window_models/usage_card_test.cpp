#include "ui/window/inspector/usage_card_model.h"

#include <gtest/gtest.h>

namespace quaymark {
namespace {

TEST(UsageCard, FiguresAndTintAroundTheThreshold) {
    struct Case {
        std::optional<double> cpu;
        const char* text;
        Color tint;
    } cases[] = {
        {80.0, "80.0%", NamedColor::accent},        {80.1, "80.1%", NamedColor::red},
        {std::nullopt, "0.0%", NamedColor::accent}, {0.04, "0.0%", NamedColor::accent},
        {250.0, "250.0%", NamedColor::red},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(usageCPUText(c.cpu), c.text) << c.text;
        EXPECT_EQ(sparklineTint(c.cpu), c.tint) << c.text;
    }
}

TEST(UsageCard, MemoryInBinaryUnits) {
    struct Case {
        std::optional<int64_t> kb;
        const char* text;
    } cases[] = {
        {std::nullopt, "Zero KB"},
        {0, "Zero KB"},
        {1, "1 KB"},
        {1023, "1023 KB"},
        {1024, "1 MB"},
        {150000, "146.5 MB"},
        {1048575, "1 GB"},
        {3 * 1048576 + 262144, "3.25 GB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(usageMemoryText(c.kb), c.text) << c.text;
    EXPECT_EQ(memoryCountText(512), "512 bytes");
}

TEST(UsageCard, SparklineScaleAndPoints) {
    EXPECT_EQ(sparklineHelp(0), "CPU over the last 0 scans");
    EXPECT_EQ(sparklineHelp(40), "CPU over the last 40 scans");
    EXPECT_TRUE(sparklinePoints({}, 100, 36).empty());
    EXPECT_EQ(sparklineTop({}), 5.0);

    // One sample sits on the right edge.
    EXPECT_EQ(sparklinePoints({2.5}, 100, 36), (std::vector<SparkPoint>{{100, 18}}));

    // Below the floor the scale stays at 5: the last point at 60 % of the height from the top.
    const auto low = sparklinePoints({0.5, 1.0, 2.0}, 100, 50);
    ASSERT_EQ(low.size(), 3u);
    EXPECT_DOUBLE_EQ(low[0].x, 0);
    EXPECT_DOUBLE_EQ(low[1].x, 50);
    EXPECT_DOUBLE_EQ(low[2].x, 100);
    EXPECT_DOUBLE_EQ(low[2].y, 30);

    // Above it the largest sample touches the top edge and 0 lies on the bottom.
    EXPECT_EQ(sparklineTop({10, 50, 25}), 50);
    const auto high = sparklinePoints({10, 50, 0}, 100, 36);
    EXPECT_DOUBLE_EQ(high[1].y, 0);
    EXPECT_DOUBLE_EQ(high[2].y, 36);
}

} // namespace
} // namespace quaymark
