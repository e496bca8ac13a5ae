/*
 * Tests the web preview view-model functions: how a captured image is cropped into the preview
 * frame, which area, caption and refresh state a port's preview shows, and how the card looks
 * under hover. Each test runs a table of cases through a free function and compares the whole
 * result struct, naming the case on failure. The state test builds a store from the fixture and
 * rewrites its previews map and capturing port before each call.
 */
#include "store/store_fixture.h"
#include "store/web_previews.h"
#include "ui/window/parts/web_preview_model.h"

#include <gtest/gtest.h>

namespace quaymark {
namespace {

using namespace std::chrono_literals;

// Per the cases, a 640 by 400 crop is taken: a taller page keeps its top 400 rows, a 1000-wide
// page loses (1000 - 640) / 2 = 180 on each side, and zero width yields an empty rect.
TEST(WebPreview, SourceRectFillsTheFrameFromTheTop) {
    struct Case {
        const char* name;
        double width, height;
        PreviewSourceRect expected;
    } cases[] = {
        {"taller page keeps its top", 640, 1200, {0, 0, 640, 400}},
        {"exact ratio", 640, 400, {0, 0, 640, 400}},
        {"wider page cut at both sides", 1000, 400, {180, 0, 640, 400}},
        {"empty image", 0, 400, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(previewSourceRect(c.width, c.height), c.expected) << c.name;
}

TEST(WebPreview, CaptionRefreshAndAreaFollowThePreviewAndTheCapture) {
    test::StoreFixture fixture;
    auto store = fixture.makeStore();
    WebPreviews& previews = *store->previews;
    const Date now = fixture.executor.clock().now();
    const std::string none = "Preview appears once the page responds";
    struct Case {
        const char* name;
        bool exists;
        std::optional<int64_t> capturing;
        bool placeholder;
        PreviewState expected;
    } cases[] = {
        {"nothing yet", false, std::nullopt, true, {PreviewArea::symbol, none, true}},
        {"no placeholder", false, std::nullopt, false, {PreviewArea::nothing, none, true}},
        {"another port capturing", false, 4000, true, {PreviewArea::symbol, none, true}},
        {"capturing", false, 3000, true, {PreviewArea::spinner, "Capturing preview…", false}},
    };
    for (const auto& c : cases) {
        // Cleared before each case so an image left by an earlier case cannot turn the area into
        // an image.
        previews.previews = std::map<int64_t, WebPreviews::Preview>{};
        previews.capturing = c.capturing;
        // Port 3000 is always the one asked about, so a capture running on 4000 leaves it at the
        // placeholder symbol.
        EXPECT_EQ(previewState(previews, 3000, c.placeholder, now), c.expected) << c.name;
    }

    // One image per port number, whichever process listens on it; a new capture keeps the old one.
    previews.previews = std::map<int64_t, WebPreviews::Preview>{{3000, WebPreviews::Preview{{}, now - 5min}}};
    previews.capturing = 3000;
    const PreviewState recapturing = previewState(previews, 3000, true, now);
    EXPECT_EQ(recapturing.area, PreviewArea::image);
    // Checks only the prefix and that a time follows, without fixing the exact wording for an
    // image five minutes old.
    EXPECT_EQ(recapturing.caption.rfind("Captured ", 0), 0u) << recapturing.caption;
    EXPECT_NE(recapturing.caption, "Captured ");
    // Refresh stays off while this port is capturing and comes back once capturing clears.
    EXPECT_FALSE(recapturing.refreshEnabled);
    previews.capturing = std::nullopt;
    EXPECT_TRUE(previewState(previews, 3000, true, now).refreshEnabled);
}

TEST(WebPreview, CardOverlayOnlyOverAnImageAndNoEnlargingUnderReducedMotion) {
    struct Case {
        const char* name;
        bool hovering, hasPreview, reduceMotion;
        PreviewCardLook expected;
    } cases[] = {
        {"resting", false, true, false, {false, 1, 0.06, 4, 2}},
        {"hovering an image", true, true, false, {true, 1.01, 0.18, 12, 6}},
        {"hovering without an image", true, false, false, {false, 1.01, 0.18, 12, 6}},
        {"reduced motion keeps the shadow", true, true, true, {true, 1, 0.18, 12, 6}},
    };
    // Per the cases, the overlay needs both hover and an image, and reduced motion keeps the scale
    // at 1 but still applies the hover shadow.
    for (const auto& c : cases)
        EXPECT_EQ(previewCardLook(c.hovering, c.hasPreview, c.reduceMotion), c.expected) << c.name;
}

} // namespace
} // namespace quaymark
