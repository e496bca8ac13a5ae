// Without a session bus: a second start's hand-over through the runtime folder under faults.
#include "built_app.h"
#include "support/patience.h"
#include "support/private_tmp.h"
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

// A start that finds its own running copy stopped says what it tried and what holds it up.
TEST(HandOverUnderFaults, AStartThatCannotReachTheRunningCopySaysWhatItTried) {
    RunningApp app;
    ASSERT_TRUE(test::appearsWithin(app.socket, 30s));
    kill(app.pid, SIGSTOP);
    std::string said;
    EXPECT_EQ(app.toggle(&said), 1);
    kill(app.pid, SIGCONT);
    for (const std::string& tried : std::vector<std::string>{"no session bus", "a process of yours",
                                                             "does not answer", app.socket.string()})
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

namespace {
// The environment of a start without a bus or XDG_RUNTIME_DIR, with this temporary folder, under
// an instance name of the test's own (the socket's name is seen across every /tmp of the machine).
std::vector<std::string> withoutRuntimeFolder(const fs::path& home, const fs::path& temporary) {
    auto env = test::withoutBus(test::appEnvironment(home), home);
    std::erase_if(env, [](const std::string& e) {
        return e.rfind("XDG_RUNTIME_DIR=", 0) == 0 || e.rfind("QUAYMARK_INSTANCE_NAME=", 0) == 0;
    });
    env.push_back("TMPDIR=" + temporary.string());
    env.push_back("QUAYMARK_INSTANCE_NAME=org.quaymark.Test" + std::to_string(getppid()));
    return env;
}

std::string instanceNameIn(const std::vector<std::string>& env) {
    for (const auto& e : env)
        if (e.rfind("QUAYMARK_INSTANCE_NAME=", 0) == 0) return e.substr(23);
    return {};
}
} // namespace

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
        test::inPrivateTmp([&] {
            test::TempDir home, temporary, first, second;
            const auto env = withoutRuntimeFolder(home.path(), temporary.path());
            const std::string name = instanceNameIn(env);
            leaveAsNobody(fs::path("/tmp") / ("runtime-" + std::string(getpwuid(geteuid())->pw_name)));
            const fs::path ours = fs::path("/tmp") / ("quaymark-" + std::to_string(geteuid()));
            if (oursTaken) leaveAsNobody(ours);
            std::string said;
            if (oursTaken) {
                EXPECT_EQ(startEnding({"quaymark"}, env, home / "app.err", &said, first.path()), 1);
                EXPECT_NE(said.find(ours.string() + " belongs to UID 65534"), std::string::npos) << said;
                EXPECT_NE(said.find("XDG_RUNTIME_DIR"), std::string::npos) << said;
            } else {
                const pid_t app = test::spawnChild(kApp, {"quaymark"}, env, "", first.path());
                EXPECT_TRUE(test::appearsWithin(ours / (name + ".socket"), 30s));
                EXPECT_EQ(permissionsOf(ours), fs::perms::owner_all);
                EXPECT_EQ(startEnding({"quaymark", "--toggle-panel"}, env, home / "toggle.err", &said,
                                      second.path()),
                          0)
                    << said;
                kill(app, SIGTERM);
                test::waitChild(app);
            }
            EXPECT_TRUE(fs::is_empty(first.path()));
            EXPECT_TRUE(fs::is_empty(second.path()));
        });
    }
}

// Without XDG_RUNTIME_DIR, starts whose temporary folders differ (a session that sets one apart
// for each program) find the one app: a toggle from another reaches it, and ends.
TEST(HandOverUnderFaults, StartsWithDifferentTemporaryFoldersFindOneApp) {
    test::inPrivateTmp([] {
        test::TempDir home, appTemporary, toggleTemporary;
        const auto env = withoutRuntimeFolder(home.path(), appTemporary.path());
        const fs::path err = home / "app.err";
        const pid_t app = test::spawnChild(kApp, {"quaymark"}, env, err.string());
        const fs::path socket =
            fs::path("/tmp") / ("quaymark-" + std::to_string(geteuid())) / (instanceNameIn(env) + ".socket");
        EXPECT_TRUE(test::appearsWithin(socket, 30s)) << test::readFile(err);
        auto toggling = withoutRuntimeFolder(home.path(), toggleTemporary.path());
        std::string said;
        EXPECT_EQ(startEnding({"quaymark", "--toggle-panel"}, toggling, home / "toggle.err", &said), 0)
            << "a second app: " << said;
        EXPECT_FALSE(test::exited(app)) << test::readFile(err);
        kill(app, SIGTERM);
        test::waitChild(app);
    });
}

namespace {
// A process of another user (nobody) that holds the app's socket name, in one of the ways that
// answer no request, until it is stopped.
struct Squatter {
    enum class Shape { bindOnly, fullQueue, acceptSilent, acceptGarbage };
    pid_t pid = -1;
    Squatter(const std::string& name, Shape shape) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid = fork();
        if (pid == 0) {
            ::close(ready[0]);
            run(name, shape, ready[1]);
        }
        ::close(ready[1]);
        char byte = 0;
        if (::read(ready[0], &byte, 1) != 1) ADD_FAILURE() << "the squatter did not take the name";
        ::close(ready[0]);
    }
    ~Squatter() {
        kill(pid, SIGKILL);
        test::waitChild(pid);
    }
    [[noreturn]] static void run(const std::string& name, Shape shape, int ready);
};

void Squatter::run(const std::string& name, Shape shape, int ready) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(1);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    name.copy(address.sun_path + 1, name.size());
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    const auto* at = reinterpret_cast<const sockaddr*>(&address);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::bind(fd, at, size) != 0) ::_exit(1);
    if (shape != Shape::bindOnly) ::listen(fd, 0);
    if (shape == Shape::fullQueue) // connections of its own that it never takes fill the queue
        for (int n = 0; n < 64; ++n) {
            const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (::connect(client, at, size) != 0) break;
        }
    const char byte = 1;
    (void)::write(ready, &byte, 1);
    for (;;) {
        if (shape != Shape::acceptSilent && shape != Shape::acceptGarbage) {
            ::pause();
            continue;
        }
        const int client = ::accept(fd, nullptr, nullptr);
        if (shape == Shape::acceptGarbage) (void)::send(client, "no\n", 3, MSG_NOSIGNAL);
    }
}
} // namespace

// Another user's process that holds the socket name first, however it answers (it never takes
// the connection, its queue is full, it takes it and says nothing or nonsense): the app still
// starts, a later start still reaches it, and the app says what is true of the name.
TEST(HandOverUnderFaults, AnotherUsersProcessOnTheSocketNameHoldsOffNoStart) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run a process as another user";
    using Shape = Squatter::Shape;
    for (const auto& [shape, label] :
         std::vector<std::pair<Shape, std::string>>{{Shape::bindOnly, "bound, not listening"},
                                                    {Shape::fullQueue, "a full queue"},
                                                    {Shape::acceptSilent, "takes and says nothing"},
                                                    {Shape::acceptGarbage, "takes and answers nonsense"}}) {
        SCOPED_TRACE(label);
        test::TempDir home;
        const fs::path runtime = madePrivate(home / "run");
        const auto env =
            withRuntimeFolder(test::withoutBus(test::appEnvironment(home.path()), home.path()), runtime);
        const fs::path socket = runtime / "org.quaymark.Quaymark.socket";
        Squatter squatter(socket.string(), shape);
        const fs::path err = home / "app.err";
        const pid_t app = test::spawnChild(kApp, {"quaymark"}, env, err.string());
        EXPECT_TRUE(test::appearsWithin(socket, 30s)) << test::readFile(err);
        std::string said;
        EXPECT_EQ(startEnding({"quaymark", "--toggle-panel"}, env, home / "toggle.err", &said), 0) << said;
        EXPECT_FALSE(test::exited(app)) << "the first instance ended: " << test::readFile(err);
        EXPECT_TRUE(test::eventually(
            [&] { return test::readFile(err).find("another user (UID 65534)") != std::string::npos; }, 30s))
            << test::readFile(err);
        EXPECT_EQ(test::readFile(err).find("holds " + (runtime / "org.quaymark.Quaymark.lock").string()),
                  std::string::npos)
            << test::readFile(err);
        kill(app, SIGTERM);
        test::waitChild(app);
    }
}
