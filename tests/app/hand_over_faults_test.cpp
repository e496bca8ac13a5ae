// Without a session bus: a second start's hand-over through the runtime folder under faults.
#include "built_app.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace quaymark;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const std::string kApp = std::string(QUAYMARK_OUT_DIR) + "/quaymark";

// The app, running without a bus from its start to the end of the test.
struct RunningApp {
    test::TempDir home;
    std::vector<std::string> env = test::withoutBus(test::appEnvironment(home.path()), home.path());
    fs::path socket = home / "org.quaymark.Quaymark.socket";
    pid_t pid = test::spawnChild(kApp, {"quaymark"}, env);
    ~RunningApp() {
        kill(pid, SIGTERM);
        test::waitChild(pid);
    }

    // `quaymark --toggle-panel`'s exit status, its standard error in `said`.
    int toggle(std::string* said = nullptr) {
        const fs::path err = home / "toggle.err";
        const pid_t start = test::spawnChild(kApp, {"quaymark", "--toggle-panel"}, env, err.string());
        const auto status = test::exitWithin(start, 30s);
        if (said) *said = test::readFile(err);
        return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    }
};

// A process that connects to the socket and closes at once, over and over, until it is stopped.
struct ConnectCloseFlood {
    pid_t pid = -1;
    explicit ConnectCloseFlood(const fs::path& socket) {
        pid = fork();
        if (pid == 0) run(socket);
    }
    ~ConnectCloseFlood() { stop(); }
    void stop() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        test::waitChild(pid);
        pid = -1;
    }
    [[noreturn]] static void run(const fs::path& socket);
};

void ConnectCloseFlood::run(const fs::path& socket) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socket.native().copy(address.sun_path, sizeof address.sun_path - 1);
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::close(fd);
    }
}

} // namespace

// While one process connects and closes in a loop, and at once after, a second start still hands
// over and ends with 0.
TEST(HandOverUnderFaults, AConnectCloseFloodBlocksNoHandOver) {
    RunningApp app;
    ASSERT_TRUE(test::appearsWithin(app.socket, 30s));
    ConnectCloseFlood flood(app.socket);
    std::this_thread::sleep_for(2s); // the queue is full of connections that ended
    EXPECT_EQ(app.toggle(), 0) << "during the flood";
    flood.stop();
    EXPECT_EQ(app.toggle(), 0) << "after the flood";
    EXPECT_FALSE(test::exited(app.pid)) << "the first instance ended";
}

// A cleaner of the runtime folder that deletes the socket, or puts a file in its place: the app
// listens again on a fresh one, and later starts hand over.
TEST(HandOverUnderFaults, ASocketDeletedOrReplacedIsMadeAgain) {
    RunningApp app;
    ASSERT_TRUE(test::appearsWithin(app.socket, 30s));
    ASSERT_EQ(app.toggle(), 0);
    fs::remove(app.socket);
    EXPECT_EQ(app.toggle(), 0) << "after the socket was deleted";
    fs::remove(app.socket);
    std::ofstream(app.socket) << "not a socket";
    EXPECT_EQ(app.toggle(), 0) << "after a file took the socket's place";
}

// A start that finds the lock held by a live process nobody answers for says what it tried.
TEST(HandOverUnderFaults, AStartThatCannotReachTheRunningCopySaysWhatItTried) {
    RunningApp app;
    ASSERT_TRUE(test::appearsWithin(app.socket, 30s));
    kill(app.pid, SIGSTOP);
    std::string said;
    EXPECT_EQ(app.toggle(&said), 1);
    kill(app.pid, SIGCONT);
    for (const std::string& tried :
         std::vector<std::string>{"no session bus", "org.quaymark.Quaymark.lock", app.socket.string()})
        EXPECT_NE(said.find(tried), std::string::npos) << tried << " in: " << said;
}
