#include "sway_desktop.h"
#include "tray_desktop.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quaymark::test;

namespace {

const char* kNoWindowAtLaunch = R"({"showWindowAtLaunch": false})";

#define REQUIRE_COMPOSITOR()                                                                                 \
    if (!hasCompositor) GTEST_SKIP() << "sway, grim, wtype or a private bus is missing";                     \
    ASSERT_TRUE(compositorUp) << "sway did not come up"

// The colour on the screen at the point, as "r g b"; empty when it cannot be read.
std::string pixelAt(int x, int y) {
    std::string ppm;
    if (runClient("/usr/bin/grim",
                  {"-g", std::to_string(x) + "," + std::to_string(y) + " 1x1", "-t", "ppm", "-"},
                  &ppm) != 0 ||
        ppm.size() < 3)
        return {};
    const auto* rgb = reinterpret_cast<const unsigned char*>(ppm.data() + ppm.size() - 3);
    return std::to_string(rgb[0]) + " " + std::to_string(rgb[1]) + " " + std::to_string(rgb[2]);
}

// Whether the screen shows anything but the empty desktop at the point.
bool drawnAt(int x, int y) {
    static const std::string desktop = pixelAt(0, kScreenHeight - 1); // read before anything shows
    const std::string shown = pixelAt(x, y);
    return !shown.empty() && shown != desktop;
}

// The panel's search bar, in the top-right corner: 8 points from the right edge, 6 below the top.
bool panelShown() {
    return drawnAt(kScreenWidth - 8 - 60, 6 + 10 + 17);
}
bool panelGone() {
    return !panelShown();
}

// Opens the panel from the tray icon; a press right after a close may be taken as part of it.
bool openPanel(const FakeWatcher& watcher) {
    for (int tries = 0; tries < 3; ++tries) {
        watcher.activate();
        if (waitUntil(panelShown, std::chrono::seconds(5))) return true;
    }
    return false;
}

} // namespace

TEST(LayerShellApp, PanelOpensInTheTraysCornerAndEscTheIconOrAClickOutsideClosesIt) {
    REQUIRE_COMPOSITOR();
    ASSERT_FALSE(drawnAt(0, 0)); // the empty desktop
    FakeWatcher watcher;
    TrayApp app({}, kNoWindowAtLaunch, swaySession());
    ASSERT_TRUE(waitUntil([&] { return !watcher.items().isEmpty(); }, std::chrono::seconds(60)))
        << "the icon did not register\n"
        << app.standardError();

    ASSERT_TRUE(openPanel(watcher)) << app.standardError();
    // A layer surface against the top and right edges, not a window the compositor places.
    EXPECT_FALSE(drawnAt(kScreenWidth / 2, kScreenHeight / 2));
    EXPECT_FALSE(drawnAt(kScreenWidth - 4, 33));
    EXPECT_EQ(runClient("/usr/bin/wtype", {"-k", "Escape"}), 0);
    EXPECT_TRUE(waitUntil(panelGone)) << "Esc did not close the panel";

    ASSERT_TRUE(openPanel(watcher));
    watcher.activate();
    EXPECT_TRUE(waitUntil(panelGone)) << "the icon did not close the panel";

    // The compositor tells of no click outside a layer surface; the panel's clear layer takes it.
    ASSERT_TRUE(openPanel(watcher));
    EXPECT_EQ(
        runClient(QUAYMARK_VIRTUAL_CLICK, {"100", std::to_string(kScreenHeight / 2),
                                           std::to_string(kScreenWidth), std::to_string(kScreenHeight)}),
        0);
    EXPECT_TRUE(waitUntil(panelGone)) << "a click outside did not close the panel";
    EXPECT_EQ(app.exitStatus(), -1);
}

// Launched without its window (as at login), the app's first window is the panel: a click outside
// closes it from its very first opening on.
TEST(LayerShellApp, AClickOutsideClosesThePanelsFirstOpeningToo) {
    REQUIRE_COMPOSITOR();
    FakeWatcher watcher;
    TrayApp app({}, kNoWindowAtLaunch, swaySession());
    ASSERT_TRUE(waitUntil([&] { return !watcher.items().isEmpty(); }, std::chrono::seconds(60)))
        << "the icon did not register\n"
        << app.standardError();
    ASSERT_TRUE(openPanel(watcher)) << app.standardError();
    EXPECT_EQ(
        runClient(QUAYMARK_VIRTUAL_CLICK, {"100", std::to_string(kScreenHeight / 2),
                                           std::to_string(kScreenWidth), std::to_string(kScreenHeight)}),
        0);
    EXPECT_TRUE(waitUntil(panelGone)) << "a click outside did not close the panel";
    EXPECT_EQ(app.exitStatus(), -1);
}
