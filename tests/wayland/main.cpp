// Runs the Wayland tests on a compositor of their own: a private session bus (dbus-run-session)
// and weston's headless back end in a private runtime folder. Without weston the tests skip; a
// weston that does not come up fails them.
#include "support/private_bus.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/test_listing.h"
#include "tray_desktop.h"
#include "wayland_desktop.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace quaymark::test {

bool hasCompositor = false;
bool compositorUp = false;

namespace {
const char kWeston[] = "/usr/bin/weston";
const char kWestonDebug[] = "/usr/bin/weston-debug";
const char kSocket[] = "wayland-quaymark";
std::string socketPath;
} // namespace

bool waylandWindowShown(const std::string& title) {
    // The compositor's own account of what it shows (it answers only when started with --debug).
    auto graph = runProgram(kWestonDebug, {"scene-graph"});
    return graph.out.find("top-level window '" + title + "'") != std::string::npos;
}

std::vector<std::string> waylandSession() {
    return {"QT_QPA_PLATFORM=wayland", "XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=" + socketPath};
}

namespace {

pid_t startWeston(const TempDir& runtime) {
    pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        const std::string log = "--log=" + (runtime / "weston.log").string();
        execl(kWeston, kWeston, "--backend=headless-backend.so", "--socket", kSocket, "--debug",
              "--no-config", "--idle-time=0", "--width=1280", "--height=1024", log.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Waits, generously for a loaded machine, until the compositor answers; false at once when it ended.
bool waitForCompositor(pid_t& weston) {
    bool ended = false;
    bool up = waitUntil(
        [&] {
            if (waitpid(weston, nullptr, WNOHANG) == weston) {
                ended = true;
                weston = -1;
                return true;
            }
            return runProgram(kWestonDebug, {"--list"}).exitStatus == 0;
        },
        std::chrono::seconds(60));
    return up && !ended;
}

} // namespace
} // namespace quaymark::test

int main(int argc, char** argv) {
    if (quaymark::test::onlyListing(argc, argv)) return quaymark::test::listTests(argc, argv);
    using namespace quaymark::test;
    const bool bus = runOnPrivateBus(argc, argv);
    hasCompositor = bus && access(kWeston, X_OK) == 0;
    // The app must reach the compositor and nothing else: no X server to fall back on.
    unsetenv("DISPLAY");
    pid_t weston = -1;
    TempDir runtime;
    if (hasCompositor) {
        socketPath = (runtime / kSocket).string();
        setenv("WAYLAND_DISPLAY", socketPath.c_str(), 1);
        weston = startWeston(runtime);
        compositorUp = waitForCompositor(weston);
        if (!compositorUp) fprintf(stderr, "%s", readFile(runtime / "weston.log").c_str());
    }
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    int status = RUN_ALL_TESTS();
    if (weston > 0) {
        kill(weston, SIGTERM);
        waitpid(weston, nullptr, 0);
    }
    return status;
}
