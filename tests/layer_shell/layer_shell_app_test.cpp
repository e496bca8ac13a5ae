#include "sway_desktop.h"
#include "tray_desktop.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace quaymark::test;

namespace {

const char* kNoWindowAtLaunch = R"({"showWindowAtLaunch": false})";

#define REQUIRE_COMPOSITOR()                                                                                 \
    if (!hasCompositor) GTEST_SKIP() << "sway, grim, wtype or a private bus is missing";                     \
    ASSERT_TRUE(compositorUp) << "sway did not come up"

// Whether the screen shows anything but the empty black desktop at the point.
bool drawnAt(int x, int y) {
    std::string ppm;
    if (runClient("/usr/bin/grim",
                  {"-g", std::to_string(x) + "," + std::to_string(y) + " 1x1", "-t", "ppm", "-"},
                  &ppm) != 0 ||
        ppm.size() < 3)
        return false;
    const auto* rgb = reinterpret_cast<const unsigned char*>(ppm.data() + ppm.size() - 3);
    return rgb[0] + rgb[1] + rgb[2] > 60;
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

    // Another window to click on, below the panel.
    const pid_t other = fork();
    if (other == 0) {
        execl("/usr/bin/weston-simple-shm", "weston-simple-shm", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_TRUE(waitUntil([&] {
        return swayTree().find("\"pid\": " + std::to_string(other)) != std::string::npos;
    })) << "no window to click on";
    ASSERT_TRUE(openPanel(watcher));
    EXPECT_EQ(
        runClient(QUAYMARK_VIRTUAL_CLICK, {"100", std::to_string(kScreenHeight / 2),
                                           std::to_string(kScreenWidth), std::to_string(kScreenHeight)}),
        0);
    EXPECT_TRUE(waitUntil(panelGone)) << "a click outside did not close the panel";
    kill(other, SIGTERM);
    waitpid(other, nullptr, 0);
    EXPECT_EQ(app.exitStatus(), -1);
}
