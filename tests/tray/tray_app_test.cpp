#include "platform/json_file_defaults.h"
#include "support/listener_process.h"
#include "support/run_program.h"
#include "tray_desktop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

using namespace quaymark::test;

namespace {

// The app is up and has a tray icon once the fake tray lists an item.
bool iconRegistered(const FakeWatcher& watcher) {
    return waitUntil([&] { return !watcher.items().isEmpty(); });
}

const char* kNoWindowAtLaunch = R"({"showWindowAtLaunch": false})";

#define REQUIRE_DESKTOP()                                                                                    \
    if (!hasDesktop) GTEST_SKIP() << "no private bus, X server or window manager"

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
    // The app records a start only against an earlier scan that lacked the server, and nothing
    // outside tells when its first scan ran: bring the server up again until a start is recorded.
    const auto defaultsFile = app.home() / ".config/quaymark/defaults.json";
    auto startRecorded = [&] {
        if (!std::filesystem::exists(defaultsFile)) return false;
        auto events = quaymark::JsonFileDefaults(defaultsFile).data("events");
        std::string text = events ? std::string(events->begin(), events->end()) : "";
        return text.find("\"port\":" + std::to_string(port)) != std::string::npos;
    };
    std::optional<ListenerProcess> server;
    bool recorded = false;
    for (int attempt = 0; attempt < 5 && !recorded; ++attempt) {
        server.reset();
        server.emplace(std::vector<std::string>{"127.0.0.1:" + std::to_string(port)}, project.path());
        recorded = waitUntil(startRecorded, std::chrono::seconds(6));
    }
    ASSERT_TRUE(recorded) << "the app never saw the server start";
    server.reset();
    const QString expected = QStringLiteral("Stopped: port %1").arg(port);
    EXPECT_TRUE(waitUntil([&] { return watcher.toolTip() == expected; })) << watcher.toolTip().toStdString();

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
