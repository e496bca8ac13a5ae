/*
 * Runs the app as a Wayland client of the test compositor and reads the compositor's scene graph
 * to see whether the panel is mapped. It checks that the tray icon and --toggle-panel each open
 * and close the panel, that --toggle-panel at launch starts with it open, and that the hotkey
 * reports no global shortcut service without touching X11. Each test skips without weston or a
 * private bus, and fails if the compositor did not come up.
 */
#include "tray_desktop.h"
#include "wayland_desktop.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quaymark::test;

namespace {

// Keeps the window closed at launch, so any panel shown is the one the test toggled.
const char* kNoWindowAtLaunch = R"({"showWindowAtLaunch": false})";

// Skips rather than fails when the setup is absent, but fails once weston was found and still did
// not start.
#define REQUIRE_COMPOSITOR()                                                                                 \
    if (!hasCompositor) GTEST_SKIP() << "weston or a private bus is missing";                                \
    ASSERT_TRUE(compositorUp) << "weston did not come up"

bool waylandPanelShown() {
    return waylandWindowShown("Quaymark panel");
}

bool waylandPanelHidden() {
    return !waylandPanelShown();
}

} // namespace

TEST(WaylandApp, TrayIconAndCommandLineToggleThePanel) {
    REQUIRE_COMPOSITOR();
    struct Case {
        const char* what;
        std::function<void(const FakeWatcher&, const TrayApp&)> toggle;
    };
    const std::vector<Case> cases = {
        {"the tray icon", [](const FakeWatcher& w, const TrayApp&) { w.activate(); }},
        {"--toggle-panel",
         [](const FakeWatcher&, const TrayApp& a) { EXPECT_EQ(a.runAgain({"--toggle-panel"}), 0); }},
    };
    for (const auto& c : cases) {
        FakeWatcher watcher;
        TrayApp app({}, kNoWindowAtLaunch, waylandSession());
        // Waits for the tray item to reach the fake watcher before toggling, since activating
        // needs a registered item.
        ASSERT_TRUE(waitUntil([&] { return !watcher.items().isEmpty(); }, std::chrono::seconds(60)))
            << c.what << ": the icon did not register\n"
            << app.standardError();
        EXPECT_FALSE(waylandPanelShown()) << c.what;
        c.toggle(watcher, app);
        ASSERT_TRUE(waitUntil(waylandPanelShown)) << c.what << " did not open the panel\n"
                                                  << app.standardError();
        c.toggle(watcher, app);
        EXPECT_TRUE(waitUntil(waylandPanelHidden)) << c.what << " did not close the panel";
        EXPECT_EQ(app.exitStatus(), -1) << c.what;
    }
}

TEST(WaylandApp, TogglePanelStartsTheAppWithItsPanelOpen) {
    REQUIRE_COMPOSITOR();
    TrayApp app({"--toggle-panel"}, kNoWindowAtLaunch, waylandSession());
    EXPECT_TRUE(waitUntil(waylandPanelShown, std::chrono::seconds(60))) << app.standardError();
    // The panel shows at once; a fade the platform cannot draw is not even tried.
    EXPECT_EQ(app.standardError().find("opacity"), std::string::npos) << app.standardError();
}

TEST(WaylandApp, HotKeyNeverGrabsX11Keys) {
    REQUIRE_COMPOSITOR();
    TrayApp app({}, kNoWindowAtLaunch, waylandSession());
    ASSERT_TRUE(waitUntil(
        [&] { return app.standardError().find("hotkey: no global shortcut service") != std::string::npos; },
        std::chrono::seconds(60)))
        << app.standardError();
    // The hotkey message arriving first shows that hotkey setup has run, so finding no "X11" in
    // the output afterwards means something.
    EXPECT_EQ(app.standardError().find("X11"), std::string::npos) << app.standardError();
}
