#include "support/listener_process.h"
#include "support/run_program.h"
#include "tray_desktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

using namespace quaymark::test;

namespace {

// The app is up and has a tray icon once the fake tray lists an item.
bool iconRegistered(const FakeWatcher& watcher) {
    return waitUntil([&] { return !watcher.items().isEmpty(); });
}

const char* kNoWindowAtLaunch = R"({"showWindowAtLaunch": false})";

#define REQUIRE_DESKTOP()                                                                                    \
    if (!hasDesktop) GTEST_SKIP() << "no private bus, X server or window manager";                           \
    ASSERT_TRUE(windowManagerUp) << "the window manager did not come up"

} // namespace

TEST(TrayApp, IconOpensThePanelAndASecondActivationOrAClickOutsideClosesIt) {
    REQUIRE_DESKTOP();
    struct Case {
        const char* what;
        std::function<void(const FakeWatcher&)> close;
    };
    const std::vector<Case> cases = {
        {"activating the icon again", [](const FakeWatcher& w) { w.activate(); }},
        // The panel opens under the pointer; the opposite corner of the screen is outside it.
        {"a click outside",
         [](const FakeWatcher&) {
             runProgram("/usr/bin/xdotool", {"mousemove", "5", "1000", "click", "1"});
         }},
    };
    for (const auto& c : cases) {
        FakeWatcher watcher;
        TrayApp app({}, kNoWindowAtLaunch);
        ASSERT_TRUE(iconRegistered(watcher));
        EXPECT_EQ(watcher.toolTip(), "Quaymark");
        watcher.activate();
        ASSERT_TRUE(waitUntil(panelShown)) << "activating the icon did not open the panel";
        c.close(watcher);
        EXPECT_TRUE(waitUntil([] { return !panelShown(); })) << c.what << " did not close the panel";
    }
}

// A tray's other buttons toggle the panel as the first does, and the icon offers no menu, which a
// tray such as waybar would open empty on a right click.
TEST(TrayApp, EveryButtonOfTheTrayTogglesThePanelAndNoMenuIsOffered) {
    REQUIRE_DESKTOP();
    FakeWatcher watcher;
    TrayApp app({}, kNoWindowAtLaunch);
    ASSERT_TRUE(iconRegistered(watcher));
    EXPECT_EQ(watcher.menuPath(), "");
    for (const QString& method : {QStringLiteral("SecondaryActivate"), QStringLiteral("ContextMenu")}) {
        watcher.press(method);
        EXPECT_TRUE(waitUntil(panelShown)) << method.toStdString() << " did not open the panel";
        watcher.press(method);
        EXPECT_TRUE(waitUntil([] { return !panelShown(); })) << method.toStdString() << " did not close it";
    }
    EXPECT_EQ(watcher.toolTip(), "Quaymark");
}

// waybar tells of one click twice, a few milliseconds apart: the panel that click opens stays open.
TEST(TrayApp, ATrayThatTellsOfOneClickTwiceOpensThePanelOnce) {
    REQUIRE_DESKTOP();
    FakeWatcher watcher;
    TrayApp app({}, kNoWindowAtLaunch);
    ASSERT_TRUE(iconRegistered(watcher));
    watcher.activateTwiceForOneClick();
    ASSERT_TRUE(waitUntil(panelShown)) << "the click did not open the panel";
    std::this_thread::sleep_for(std::chrono::seconds(1)); // past the close's fade, had it closed
    EXPECT_TRUE(panelShown()) << "the click's second activation closed the panel";
}

TEST(TrayApp, IconRegistersWithATrayThatAppearsLater) {
    REQUIRE_DESKTOP();
    TrayApp app;
    // The window shows at the end of the launch, when the app already watches for a tray.
    ASSERT_TRUE(waitUntil(mainWindowShown));
    FakeWatcher watcher;
    EXPECT_TRUE(iconRegistered(watcher));
}

TEST(TrayApp, TooltipNamesAWatchedPortThatStopped) {
    REQUIRE_DESKTOP();
    TempDir project;
    const int port = freeLoopbackPort();
    FakeWatcher watcher;
    TrayApp app({}, R"({"showWindowAtLaunch": false, "watchedPorts": [)" + std::to_string(port) + "]}");
    ASSERT_TRUE(iconRegistered(watcher));
    // Nothing outside tells when a scan ran, so the server comes and goes, more slowly than the
    // app scans, until the app has seen it both listening and gone.
    const QString expected = QStringLiteral("Quaymark — a watched port stopped\nStopped: port %1").arg(port);
    std::optional<ListenerProcess> server;
    bool stopped = false;
    for (int phase = 0; phase < 15 && !stopped; ++phase) {
        if (server)
            server.reset();
        else
            server.emplace(std::vector<std::string>{"127.0.0.1:" + std::to_string(port)}, project.path());
        stopped = waitUntil([&] { return watcher.toolTip() == expected; }, std::chrono::seconds(4));
    }
    server.reset();
    EXPECT_TRUE(stopped) << watcher.toolTip().toStdString();

    watcher.activate(); // opening the panel acknowledges it
    EXPECT_TRUE(waitUntil([&] { return watcher.toolTip() == "Quaymark"; }));
}

TEST(TrayApp, SecondStartShowsTheFirstInstancesWindowAndEnds) {
    REQUIRE_DESKTOP();
    FakeWatcher watcher;
    TrayApp app({}, kNoWindowAtLaunch);
    ASSERT_TRUE(iconRegistered(watcher));
    EXPECT_FALSE(mainWindowShown());
    EXPECT_EQ(app.runAgain({}), 0);
    EXPECT_TRUE(waitUntil(mainWindowShown));
    EXPECT_EQ(app.exitStatus(), -1) << "the first instance ended";
}

TEST(TrayApp, TogglePanelFromTheCommandLine) {
    REQUIRE_DESKTOP();
    // With no app running, the command starts one and opens its panel; again, it closes it.
    TrayApp app({"--toggle-panel"}, kNoWindowAtLaunch);
    ASSERT_TRUE(waitUntil(panelShown));
    EXPECT_EQ(app.runAgain({"--toggle-panel"}), 0);
    EXPECT_TRUE(waitUntil([] { return !panelShown(); }));
    EXPECT_EQ(app.exitStatus(), -1);
}

TEST(TrayApp, ShowWindowAtLaunchSetting) {
    REQUIRE_DESKTOP();
    struct Case {
        const char* what;
        std::string defaults;
        bool shows;
    };
    const std::vector<Case> cases = {
        {"absent", "", true},
        {"false", kNoWindowAtLaunch, false},
        {"a text", R"({"showWindowAtLaunch": "no"})", true},
    };
    for (const auto& c : cases) {
        FakeWatcher watcher;
        TrayApp app({}, c.defaults);
        // The icon appears after the launch sequence, which decides the window, has finished.
        ASSERT_TRUE(iconRegistered(watcher)) << c.what;
        if (c.shows)
            EXPECT_TRUE(waitUntil(mainWindowShown)) << c.what;
        else
            EXPECT_FALSE(mainWindowShown()) << c.what;
    }
}

TEST(TrayApp, CtrlQQuitsFromEveryWindow) {
    REQUIRE_DESKTOP();
    struct Case {
        const char* window;
        std::vector<std::string> arguments;
        std::string defaults;
        const char* opening; // keys that open it from the panel
        const char* title;
    };
    const std::vector<Case> cases = {
        {"the panel", {"--toggle-panel"}, kNoWindowAtLaunch, nullptr, "^Quaymark panel$"},
        {"the main window", {}, R"({"hasSeenWelcome": true})", nullptr, "^Overview$"},
        {"the welcome sheet", {}, "", nullptr, "^Welcome to Quaymark$"},
        {"the settings window", {"--toggle-panel"}, kNoWindowAtLaunch, "ctrl+comma", "^Quaymark Settings$"},
    };
    for (const Case& c : cases) {
        TrayApp app(c.arguments, c.defaults);
        if (c.opening) {
            ASSERT_TRUE(waitUntil(panelShown)) << c.window;
            runProgram("/usr/bin/xdotool", {"key", c.opening});
        }
        ASSERT_TRUE(waitUntil([&] { return windowShown(c.title); })) << c.window;
        runProgram("/usr/bin/xdotool", {"key", "ctrl+q"});
        EXPECT_TRUE(waitUntil([&] { return app.exitStatus() == 0; }, std::chrono::seconds(10)))
            << "Ctrl+Q did not quit from " << c.window;
    }
}

TEST(TrayApp, ShortcutsOpenTheMainAndTheSettingsWindow) {
    REQUIRE_DESKTOP();
    struct Case {
        const char* keys;
        const char* title;
    };
    for (const Case& c : {Case{"ctrl+0", "^Overview$"}, Case{"ctrl+comma", "^Quaymark Settings$"}}) {
        TrayApp app({"--toggle-panel"}, kNoWindowAtLaunch);
        ASSERT_TRUE(waitUntil(panelShown)) << c.keys;
        EXPECT_FALSE(windowShown(c.title)) << c.keys;
        runProgram("/usr/bin/xdotool", {"key", c.keys});
        EXPECT_TRUE(waitUntil([&] { return windowShown(c.title); })) << c.keys;
    }
}
