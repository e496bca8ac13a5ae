/*
 * Tests that drive the running app over its D-Bus Intents interface with gdbus, plus the welcome
 * sheet and a desktop action. Each test starts a TrayApp, waits until intentsServed shows the
 * interface answering, then calls methods and matches gdbus's printed replies, the listener's exit
 * or the calls a fake notification server recorded.
 */
#include "linux/fake_notification_server.h"
#include "support/listener_process.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "tray_desktop.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sys/wait.h>

using namespace quaymark::test;

namespace {

#define REQUIRE_DESKTOP()                                                                                    \
    if (!hasDesktop) GTEST_SKIP() << "no private bus, X server or window manager"

const char* kNoWindowAtLaunch = R"({"showWindowAtLaunch": false})";

// Each method is called on the app's object with a 60-second gdbus timeout, under the Intents
// interface name.
ProgramResult callIntent(const std::string& method, const std::vector<std::string>& arguments = {}) {
    std::vector<std::string> argv{"call",          "--session",
                                  "--dest",        "org.quaymark.Quaymark",
                                  "--object-path", "/org/quaymark/Quaymark",
                                  "--timeout",     "60",
                                  "--method",      "org.quaymark.Quaymark.Intents." + method};
    // Words after --method are passed to gdbus as the method's arguments, in order.
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return runProgram("/usr/bin/gdbus", argv);
}

// The app answers on the bus once its intents are there; what the last try said otherwise.
std::string intentsServed() {
    // Port 0 is refused with InvalidArgs, as the first test checks, so that error proves the app
    // is on the bus and its handler ran. Any other error means not yet.
    std::string said;
    const bool served = waitUntil([&said] {
        auto result = callIntent("OpenPort", {"0"});
        said = result.err;
        return said.find("InvalidArgs") != std::string::npos;
    });
    // An empty string on success lets ASSERT_EQ print the last error when the app never answered.
    return served ? "" : said;
}

} // namespace

TEST(Intents, PortsOutsideTheRangeAreRefused) {
    REQUIRE_DESKTOP();
    TrayApp app({}, kNoWindowAtLaunch);
    ASSERT_EQ(intentsServed(), "");
    // Both methods are tried with 0, below any port, and 70000, above the 16-bit maximum of 65535.
    for (const char* method : {"FreePort", "OpenPort"}) {
        for (const char* port : {"0", "70000"}) {
            auto result = callIntent(method, {port});
            EXPECT_NE(result.exitStatus, 0) << method << " " << port;
            EXPECT_NE(result.err.find("org.freedesktop.DBus.Error.InvalidArgs"), std::string::npos)
                << method << " " << port << ": " << result.err;
        }
    }
}

TEST(Intents, ListAndFreeARealListener) {
    REQUIRE_DESKTOP();
    TempDir projects;
    const auto shop = projects.path() / "shop";
    std::filesystem::create_directories(shop);
    // Port 0 lets the system choose; ports() reports the port actually in use, and the project
    // folder's name shop is what the app shows.
    ListenerProcess listener({"127.0.0.1:0"}, shop);
    const std::string port = std::to_string(listener.ports().at(0));

    TrayApp app({}, kNoWindowAtLaunch);
    ASSERT_EQ(intentsServed(), "");
    // A listed line is the port, a middle dot and the project name, for example "5173 · shop".
    const std::string line = port + " \u00b7 shop";
    auto listed = callIntent("ListDevPorts");
    EXPECT_EQ(listed.exitStatus, 0) << listed.err;
    // gdbus prints each string of the reply in single quotes.
    EXPECT_NE(listed.out.find("'" + line + "'"), std::string::npos) << listed.out;

    auto freed = callIntent("FreePort", {port});
    EXPECT_EQ(freed.exitStatus, 0) << freed.err;
    // gdbus prints a reply of one string as a one-element tuple, hence the trailing comma.
    EXPECT_EQ(freed.out, "('Stopped shop on port " + port + ".',)\n");
    const int status = listener.waitForExit();
    // The listener must have ended from SIGTERM, not exited by itself.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);

    // The port is now free, so a second FreePort has nothing to stop.
    auto nothing = callIntent("FreePort", {port});
    EXPECT_EQ(nothing.out, "('Nothing is listening on port " + port + ".',)\n");
}

// With no defaults file the first launch shows the welcome sheet.
TEST(Welcome, ShownOverTheFirstWindowUntilReturnClosesIt) {
    REQUIRE_DESKTOP();
    auto welcomeShown = [] { return windowShown("^Welcome to Quaymark$"); };
    TrayApp first;
    ASSERT_TRUE(waitUntil(welcomeShown));
    // Activating with --sync first makes sure Return goes to the welcome window.
    runProgram("/usr/bin/xdotool", {"search", "--name", "^Welcome to Quaymark$", "windowactivate", "--sync"});
    runProgram("/usr/bin/xdotool", {"key", "Return"});
    EXPECT_TRUE(waitUntil([&] { return !welcomeShown(); }));
    EXPECT_TRUE(waitUntil([&] {
        // Parsing without exceptions yields a non-object while the file is missing or half
        // written, so the poll keeps waiting.
        auto stored = nlohmann::json::parse(readFile(first.home().path() / ".config/quaymark/defaults.json"),
                                            nullptr, false);
        return stored.is_object() && stored.value("hasSeenWelcome", false);
    }));

    // A later launch that already has hasSeenWelcome set shows the main window alone.
    TrayApp later({}, R"({"hasSeenWelcome": true})");
    ASSERT_TRUE(waitUntil(mainWindowShown));
    EXPECT_FALSE(welcomeShown());
}

TEST(Intents, DesktopActionPostsTheListAsANotification) {
    REQUIRE_DESKTOP();
    FakeServer server(false);
    ASSERT_TRUE(server.ready());
    TempDir projects;
    const auto shop = projects.path() / "shop";
    std::filesystem::create_directories(shop);
    ListenerProcess listener({"127.0.0.1:0"}, shop);
    const std::string line = std::to_string(listener.ports().at(0)) + " \u00b7 shop";

    TrayApp app({}, kNoWindowAtLaunch);
    ASSERT_EQ(intentsServed(), "");
    // The second instance hands the action to the first and exits 0; the notification is matched
    // on its summary and a body containing the listed line.
    EXPECT_EQ(app.runAgain({"--list-ports"}), 0);
    EXPECT_TRUE(quaymark::test::waitFor([&] {
        for (const auto& call : server.calls())
            if (call["summary"] == "List Dev Ports" &&
                call["body"].get<std::string>().find(line) != std::string::npos)
                return true;
        return false;
    })) << server.calls().dump();
}
