// Without a session bus: a second start's hand-over through the runtime folder under faults.
#include "built_app.h"
#include "support/patience.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace quaymark;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const std::string kApp = std::string(QUAYMARK_OUT_DIR) + "/quaymark";

// The exit status of a start that should end, its standard error in `said`; -1 when it runs on.
int startEnding(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                const fs::path& err, std::string* said = nullptr, const std::string& folder = "") {
    fs::remove(err);
    const pid_t start = test::spawnChild(kApp, argv, env, err.string(), folder);
    const auto status = test::exitWithin(start, 30s);
    if (said) *said = test::readFile(err);
    return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

fs::path madePrivate(const fs::path& folder) {
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_all);
    return folder;
}

std::vector<std::string> withRuntimeFolder(std::vector<std::string> env, const fs::path& folder) {
    std::erase_if(env, [](const std::string& e) { return e.rfind("XDG_RUNTIME_DIR=", 0) == 0; });
    env.push_back("XDG_RUNTIME_DIR=" + folder.string());
    return env;
}

fs::perms permissionsOf(const fs::path& path) {
    return fs::symlink_status(path).permissions();
}

// The app, running without a bus from its start to the end of the test.
struct RunningApp {
    test::TempDir home;
    fs::path runtime = madePrivate(home / "run");
    std::vector<std::string> env =
        withRuntimeFolder(test::withoutBus(test::appEnvironment(home.path()), home.path()), runtime);
    fs::path socket = runtime / "org.quaymark.Quaymark.socket";
    pid_t pid = test::spawnChild(kApp, {"quaymark"}, env);
    ~RunningApp() {
        kill(pid, SIGTERM);
        test::waitChild(pid);
    }

    // `quaymark --toggle-panel`'s exit status, its standard error in `said`.
    int toggle(std::string* said = nullptr) {
        return startEnding({"quaymark", "--toggle-panel"}, env, home / "toggle.err", said);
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

// A cleaner of the runtime folder that deletes the lock file, or empties or removes the whole
// folder: the app keeps its claim. Later starts hand over to it at once, and what was removed is
// made again as it was.
class RuntimeFolderCleaned : public testing::TestWithParam<std::string> {};

TEST_P(RuntimeFolderCleaned, LeavesOneAppThatLaterStartsReach) {
    RunningApp app;
    const fs::path lock = app.runtime / "org.quaymark.Quaymark.lock";
    ASSERT_TRUE(test::appearsWithin(app.socket, 30s));
    if (GetParam() == "lock") fs::remove(lock);
    if (GetParam() != "lock") fs::remove_all(app.runtime);
    if (GetParam() == "emptied") madePrivate(app.runtime);
    EXPECT_EQ(startEnding({"quaymark"}, app.env, app.home / "start.err"), 0) << "a plain start";
    EXPECT_EQ(app.toggle(), 0);
    EXPECT_TRUE(test::eventually([&] { return fs::exists(lock) && fs::is_socket(app.socket); }, 30s));
    EXPECT_EQ(permissionsOf(app.runtime), fs::perms::owner_all);
    EXPECT_EQ(permissionsOf(lock), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(app.toggle(), 0) << "once made again";
    EXPECT_FALSE(test::exited(app.pid)) << "the first instance ended";
}

INSTANTIATE_TEST_SUITE_P(HandOverUnderFaults, RuntimeFolderCleaned,
                         testing::Values("lock", "emptied", "removed"));

// Without XDG_RUNTIME_DIR, where another user made the folder a start falls back to before it
// (open to all): the lock and socket go to a private folder of the user's, or the app says why
// it cannot start; never to the folder it was started from.
TEST(HandOverUnderFaults, WithoutARuntimeFolderNeverTheWorkingFolder) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to leave a folder of another user";
    const auto leaveAsNobody = [](const fs::path& folder) {
        fs::create_directory(folder);
        ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
        fs::permissions(folder, fs::perms::all);
    };
    for (const bool oursTaken : {false, true}) {
        SCOPED_TRACE(oursTaken ? "our folder taken too" : "the older fallback taken");
        test::TempDir home, temporary, first, second;
        auto env = test::withoutBus(test::appEnvironment(home.path()), home.path());
        std::erase_if(env, [](const std::string& e) { return e.rfind("XDG_RUNTIME_DIR=", 0) == 0; });
        env.push_back("TMPDIR=" + temporary.path().string());
        leaveAsNobody(temporary / ("runtime-" + std::string(getpwuid(geteuid())->pw_name)));
        const fs::path ours = temporary / ("quaymark-" + std::to_string(geteuid()));
        if (oursTaken) leaveAsNobody(ours);
        std::string said;
        if (oursTaken) {
            EXPECT_EQ(startEnding({"quaymark"}, env, home / "app.err", &said, first.path()), 1);
            EXPECT_NE(said.find(ours.string() + " belongs to UID 65534"), std::string::npos) << said;
            EXPECT_NE(said.find("XDG_RUNTIME_DIR"), std::string::npos) << said;
        } else {
            const pid_t app = test::spawnChild(kApp, {"quaymark"}, env, "", first.path());
            EXPECT_TRUE(test::appearsWithin(ours / "org.quaymark.Quaymark.socket", 30s));
            EXPECT_EQ(permissionsOf(ours), fs::perms::owner_all);
            EXPECT_EQ(
                startEnding({"quaymark", "--toggle-panel"}, env, home / "toggle.err", &said, second.path()),
                0)
                << said;
            kill(app, SIGTERM);
            test::waitChild(app);
        }
        EXPECT_TRUE(fs::is_empty(first.path()));
        EXPECT_TRUE(fs::is_empty(second.path()));
    }
}
