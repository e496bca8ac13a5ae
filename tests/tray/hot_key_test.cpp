#include "support/other_client_grab.h"
#include "support/run_program.h"
#include "tray_desktop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <xcb/xcb.h>

using namespace quaymark::test;

namespace {

const char* kNoWindowAtLaunch = R"({"showWindowAtLaunch": false})";

#define REQUIRE_DESKTOP()                                                                                    \
    if (!hasDesktop) GTEST_SKIP() << "no private bus, X server or window manager"

bool logSays(const TrayApp& app, const std::string& line) {
    return waitUntil([&] { return app.standardError().find(line + "\n") != std::string::npos; });
}

void pressCtrlAltP() {
    runProgram("/usr/bin/xdotool", {"key", "ctrl+alt+p"});
}

size_t occurrences(const std::string& text, const std::string& line) {
    size_t count = 0;
    for (size_t at = text.find(line + "\n"); at != std::string::npos; at = text.find(line + "\n", at + 1))
        ++count;
    return count;
}

// The footer's hot-key button, at the panel's bottom right: its key caps end 12 points from the
// right edge, in the middle of the 38-point footer.
bool clickHotKeyButton() {
    auto found = runProgram("/usr/bin/xdotool", {"search", "--onlyvisible", "--name", "^Quaymark panel$"});
    if (found.exitStatus != 0 || found.out.empty()) return false;
    const std::string window = found.out.substr(0, found.out.find('\n'));
    auto geometry = runProgram("/usr/bin/xdotool", {"getwindowgeometry", "--shell", window});
    int x = 0, y = 0, width = 0, height = 0;
    std::istringstream lines(geometry.out);
    for (std::string line; std::getline(lines, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string name = line.substr(0, eq);
        const int value = std::atoi(line.c_str() + eq + 1);
        if (name == "X") x = value;
        if (name == "Y") y = value;
        if (name == "WIDTH") width = value;
        if (name == "HEIGHT") height = value;
    }
    if (width == 0 || height == 0) return false;
    return runProgram("/usr/bin/xdotool", {"mousemove", std::to_string(x + width - 22),
                                           std::to_string(y + height - 19), "click", "1"})
               .exitStatus == 0;
}

} // namespace

TEST(HotKey, CtrlAltPTogglesThePanelFromAnywhere) {
    REQUIRE_DESKTOP();
    TrayApp app({}, kNoWindowAtLaunch);
    ASSERT_TRUE(logSays(app, "hotkey: registered Ctrl+Alt+P")) << app.standardError();
    pressCtrlAltP();
    ASSERT_TRUE(waitUntil(panelShown)) << app.standardError();
    EXPECT_TRUE(logSays(app, "hotkey: pressed"));
    pressCtrlAltP();
    EXPECT_TRUE(waitUntil([] { return !panelShown(); })) << "a second press did not close the panel";
}

TEST(HotKey, ShortcutStoredByAnEarlierRunIsTheOneInForce) {
    REQUIRE_DESKTOP();
    // {"keyCode":40,"carbonModifiers":256,"display":"⌘K"}, as the recorder saves it.
    TrayApp app({}, R"({"showWindowAtLaunch": false, "hotKey": {"$data":
        "eyJrZXlDb2RlIjo0MCwiY2FyYm9uTW9kaWZpZXJzIjoyNTYsImRpc3BsYXkiOiLijJhLIn0="}})");
    ASSERT_TRUE(logSays(app, "hotkey: registered Ctrl+K")) << app.standardError();
    runProgram("/usr/bin/xdotool", {"key", "ctrl+k"});
    EXPECT_TRUE(waitUntil(panelShown)) << app.standardError();
}

TEST(HotKey, ACombinationHeldByAnotherClientIsReportedAndTheAppRunsOn) {
    REQUIRE_DESKTOP();
    OtherClientGrab other('p', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1); // Ctrl+Alt+P
    ASSERT_TRUE(other.holds());
    TrayApp app({}, kNoWindowAtLaunch);
    // The stored choice and then the default are both refused with BadAccess.
    ASSERT_TRUE(logSays(app, "hotkey: couldn't register Ctrl+Alt+P: 10")) << app.standardError();
    EXPECT_EQ(app.runAgain({"--toggle-panel"}), 0);
    EXPECT_TRUE(waitUntil(panelShown)) << "the app stopped answering";
    EXPECT_EQ(app.exitStatus(), -1);
}

TEST(HotKey, AWaylandSessionNeverGrabsX11KeysEvenOnAnXServer) {
    REQUIRE_DESKTOP();
    // As under XWayland, where a grab would fire only while one of our windows has the focus.
    TrayApp app({}, kNoWindowAtLaunch, {"XDG_SESSION_TYPE=wayland"});
    ASSERT_TRUE(logSays(app, "hotkey: couldn't register Ctrl+Alt+P: -1")) << app.standardError();
    EXPECT_EQ(app.standardError().find("X11"), std::string::npos) << app.standardError();
}

// The grab would take the key before the recorder sees it: while recording, the key is let go.
TEST(HotKey, RecordingTheShortcutInForceKeepsItAndThePanel) {
    REQUIRE_DESKTOP();
    TrayApp app({}, kNoWindowAtLaunch);
    ASSERT_TRUE(logSays(app, "hotkey: registered Ctrl+Alt+P")) << app.standardError();
    pressCtrlAltP();
    ASSERT_TRUE(waitUntil(panelShown)) << app.standardError();
    // A click that lands while the panel is still coming in can go by: press again only once the
    // first has plainly not been taken.
    bool paused = false;
    for (int attempt = 0; attempt < 3 && !paused; ++attempt) {
        ASSERT_TRUE(clickHotKeyButton());
        paused = waitUntil([&] { return app.standardError().find("hotkey: paused\n") != std::string::npos; },
                           std::chrono::seconds(5));
    }
    ASSERT_TRUE(paused) << app.standardError();

    pressCtrlAltP();
    EXPECT_TRUE(waitUntil([&] {
        return occurrences(app.standardError(), "hotkey: registered Ctrl+Alt+P") == 2;
    })) << app.standardError();
    EXPECT_EQ(occurrences(app.standardError(), "hotkey: pressed"), 1u) << app.standardError();
    EXPECT_TRUE(panelShown()) << "the recorded key toggled the panel";
    EXPECT_TRUE(waitUntil([&] {
        return readFile(app.home() / ".config/quaymark/defaults.json").find("hotKey") != std::string::npos;
    })) << "the recorded key was not saved";

    // Recorded, the key is in force again.
    pressCtrlAltP();
    EXPECT_TRUE(waitUntil([] { return !panelShown(); })) << app.standardError();
}
