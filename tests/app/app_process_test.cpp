#include "built_app.h"
#include "platform/json_file_defaults.h"
#include "support/child_process.h"
#include "support/listener_process.h"
#include "support/patience.h"
#include "support/run_program.h"
#include "support/silent_clients.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace quaymark;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
using test::appEnvironment;
using test::exited;
using test::exitWithin;

namespace {

// Whether the process has handlers of its own for SIGTERM and SIGHUP.
bool catchesQuitSignals(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) != 0) continue;
        const auto mask = std::stoull(line.substr(7), nullptr, 16);
        const auto bit = [](int signal) { return 1ull << (signal - 1); };
        return (mask & bit(SIGTERM)) && (mask & bit(SIGHUP));
    }
    return false;
}

} // namespace

// The app with no display: it runs its scan loop (seen through the activity history it stores
// when a server comes and goes) until SIGTERM ends it cleanly; also when the session bus accepts
// the connection and then never answers.
TEST(AppProcess, ScansUntilATerminationSignalEndsItCleanly) {
    test::TempDir busFolder;
    const std::string silentBus = (busFolder / "bus").string();
    // Listening, never accepting: the kernel completes connections that nobody answers.
    const int bus = test::listeningUnixSocket(silentBus);
    ASSERT_GE(bus, 0);

    for (const std::string& busAddress : std::vector<std::string>{"", "unix:path=" + silentBus}) {
        SCOPED_TRACE(busAddress.empty() ? "the session bus of the tests" : "a silent session bus");
        test::TempDir home;
        test::TempDir project;
        const fs::path defaultsFile = home / ".config/quaymark/defaults.json";
        const int port = test::freeLoopbackPort();
        const std::string address = "127.0.0.1:" + std::to_string(port);

        auto environment = appEnvironment(home.path());
        if (!busAddress.empty()) {
            std::erase_if(environment, [](auto& e) { return e.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) == 0; });
            environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + busAddress);
        }
        pid_t app = test::spawnChild(std::string(QUAYMARK_OUT_DIR) + "/quaymark", {"quaymark"}, environment);

        // A server that comes and goes more often than the loop scans makes the loop record activity.
        std::optional<test::ListenerProcess> server;
        bool recorded = false;
        std::optional<int> early;
        auto deadline = std::chrono::steady_clock::now() + 60s;
        auto nextToggle = std::chrono::steady_clock::now();
        while (!recorded && std::chrono::steady_clock::now() < deadline) {
            if ((early = exited(app))) break;
            if (std::chrono::steady_clock::now() >= nextToggle) {
                if (server)
                    server.reset();
                else
                    server.emplace(std::vector<std::string>{address}, project.path());
                nextToggle += 3s;
            }
            recorded = fs::exists(defaultsFile) && JsonFileDefaults(defaultsFile).data("events").has_value();
            std::this_thread::sleep_for(100ms);
        }
        ASSERT_FALSE(early) << "the app ended on its own with status " << *early;
        EXPECT_TRUE(recorded) << "no activity was stored: the scan loop did not run";

        ASSERT_EQ(kill(app, SIGTERM), 0);
        const auto status = exitWithin(app, 30s);
        ASSERT_TRUE(status) << "the app did not quit after SIGTERM";
        EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status) << " instead of quitting";
        EXPECT_EQ(WEXITSTATUS(*status), 0);
    }
    close(bus);
}

// Session managers send more than one quit signal; those that come while the app is already
// shutting down are ignored, never fatal.
TEST(AppProcess, QuitSignalsDuringShutdownAreIgnored) {
    for (const int first : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(strsignal(first));
        test::TempDir home;
        pid_t app = test::spawnChild(std::string(QUAYMARK_OUT_DIR) + "/quaymark", {"quaymark"},
                                     appEnvironment(home.path()));
        for (auto end = std::chrono::steady_clock::now() + 60s;
             !catchesQuitSignals(app) && !exited(app) && std::chrono::steady_clock::now() < end;)
            std::this_thread::sleep_for(20ms);
        ASSERT_TRUE(catchesQuitSignals(app)) << "the app never installed its quit handlers";

        ASSERT_EQ(kill(app, first), 0);
        // Keep signalling until it has ended.
        std::optional<int> status;
        for (int sent = 0; sent < 20000 && !(status = exited(app)); ++sent) {
            kill(app, SIGHUP);
            std::this_thread::sleep_for(1ms);
        }
        if (!status) status = exitWithin(app, 30s);
        ASSERT_TRUE(status) << "the app did not quit";
        EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status) << " instead of quitting";
        EXPECT_EQ(WEXITSTATUS(*status), 0);
    }
}

TEST(AppProcess, MissingModuleIsReportedWithStatusOne) {
    test::TempDir dir;
    const fs::path out(QUAYMARK_OUT_DIR);
    fs::copy_file(out / "quaymark", dir / "quaymark");
    fs::copy_file(out / "libquaymark_core.so", dir / "libquaymark_core.so");
    auto result = test::runProgram((dir / "quaymark").string(), {(dir / "quaymark").string()});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.err.find("quaymark: cannot load the app module " + (dir / "libquaymark_ui.so").string()),
              std::string::npos)
        << result.err;
}

// A display that was named but does not answer: the app says which it tried and why, with status
// 2, instead of Qt's abort; for a plain start and for a request to a running app alike.
TEST(AppProcess, ADisplayThatDoesNotAnswerIsNamedWithStatusTwo) {
    test::TempDir home;
    const std::string refusing = (home / "wayland-refusing").string();
    const int socketFd = test::listeningUnixSocket(refusing);
    ASSERT_GE(socketFd, 0);
    close(socketFd); // the socket stays, nobody listens: connection refused
    struct Case {
        std::vector<std::string> env;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=wayland-gone"},
         {"Wayland display \"wayland-gone\" (" + (home / "wayland-gone").string() + "): no such socket"}},
        {{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=" + refusing},
         {"Wayland display \"" + refusing + "\"", "connection refused"}},
        {{"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-gone", "DISPLAY=:93"},
         {"Wayland display \"wayland-gone\"", "X display \":93\": no such socket"}},
        {{"QT_QPA_PLATFORM=xcb", "DISPLAY=:93"}, {"X display \":93\": no such socket"}},
    };
    const std::string exe = std::string(QUAYMARK_OUT_DIR) + "/quaymark";
    const std::string errPath = (home / "err").string();
    for (const Case& c : cases) {
        for (const char* request : {"", "--toggle-panel"}) {
            std::vector<std::string> args{"quaymark"};
            if (*request) args.push_back(request);
            auto env = test::withoutBus(test::appEnvironment(home.path()), home.path());
            env.insert(env.end(), c.env.begin(), c.env.end());
            const int status = test::waitChild(test::spawnChild(exe, args, env, errPath));
            const std::string err = test::readFile(errPath);
            ASSERT_TRUE(WIFEXITED(status))
                << c.env[1] << ' ' << request << ": signal " << WTERMSIG(status) << '\n'
                << err;
            EXPECT_EQ(WEXITSTATUS(status), 2) << c.env[1] << ' ' << request << '\n' << err;
            EXPECT_NE(err.find("quaymark: no display to show the app on"), std::string::npos) << err;
            for (const std::string& said : c.said)
                EXPECT_NE(err.find(said), std::string::npos) << err;
        }
    }
}

// A name the bus would refuse ends the app at once with status 2 and says why, before anything
// reaches the bus (here a socket that nobody may connect to).
TEST(AppProcess, AnInstanceNameTheBusWouldRefuseIsRefusedBeforeAnyBusCall) {
    test::TempDir home;
    const fs::path busPath = home / "bus";
    const int bus = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ASSERT_GE(bus, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, busPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(bus, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(bus, 4), 0);
    const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::optional<std::string> busBefore = before ? std::optional<std::string>(before) : std::nullopt;
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + busPath.string()).c_str(), 1);
    const std::string exe = std::string(QUAYMARK_OUT_DIR) + "/quaymark";
    for (const char* name : {"c3audit", "org..quaymark", "org.quay mark", "org.3quaymark"}) {
        setenv("QUAYMARK_INSTANCE_NAME", name, 1);
        for (const char* request : {"", "--toggle-panel"}) {
            std::vector<std::string> args;
            if (*request) args.push_back(request);
            const auto result = test::runProgram(exe, args);
            EXPECT_EQ(result.exitStatus, 2) << name << ' ' << request << ": " << result.err;
            EXPECT_NE(result.err.find(std::string("QUAYMARK_INSTANCE_NAME \"") + name +
                                      "\" is not a valid D-Bus name"),
                      std::string::npos)
                << result.err;
            EXPECT_LT(accept(bus, nullptr, nullptr), 0) << name << " reached the bus";
        }
    }
    unsetenv("QUAYMARK_INSTANCE_NAME");
    if (busBefore)
        setenv("DBUS_SESSION_BUS_ADDRESS", busBefore->c_str(), 1);
    else
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    close(bus);
}

// Without a session bus the first app holds a lock and a socket in the runtime folder; a second
// start hands over through the socket and ends with 0, and one that cannot reach the holder of
// the lock says so and ends with 1.
TEST(AppProcess, WithoutABusASecondStartHandsOverThroughTheRuntimeFolder) {
    test::TempDir home;
    const auto env = test::withoutBus(test::appEnvironment(home.path()), home.path());
    const std::string exe = std::string(QUAYMARK_OUT_DIR) + "/quaymark";
    auto second = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "quaymark");
        pid_t pid = test::spawnChild(exe, args, env);
        int status = test::waitChild(pid);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    {
        pid_t app = test::spawnChild(exe, {"quaymark"}, env);
        ASSERT_TRUE(test::appearsWithin(home / "org.quaymark.Quaymark.socket", 30s));
        EXPECT_EQ(second({}), 0);
        EXPECT_EQ(second({"--toggle-panel"}), 0);
        EXPECT_FALSE(exited(app)) << "the first instance ended";
        kill(app, SIGTERM);
        test::waitChild(app);
    }

    // A lock held by a live process (this test) with nobody answering on the socket.
    fs::remove(home / "org.quaymark.Quaymark.socket");
    const int lock =
        open(home.write("org.quaymark.Quaymark.lock", std::to_string(getpid()) + "\n").c_str(), O_RDWR);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    EXPECT_EQ(second({}), 1);
    close(lock);
}

// Without a bus, clients of the runtime folder's socket that send nothing and connect again as
// soon as they are closed never make a second start fail: it hands over and ends with 0.
TEST(AppProcess, SilentClientsOfTheRuntimeSocketNeverBlockAHandOver) {
    test::TempDir home;
    const auto env = test::withoutBus(test::appEnvironment(home.path()), home.path());
    const std::string exe = std::string(QUAYMARK_OUT_DIR) + "/quaymark";
    const pid_t app = test::spawnChild(exe, {"quaymark"}, env);
    struct EndedWithTheTest {
        pid_t pid;
        ~EndedWithTheTest() {
            kill(pid, SIGTERM);
            test::waitChild(pid);
        }
    } ended{app};
    const fs::path socket = home / "org.quaymark.Quaymark.socket";
    ASSERT_TRUE(test::appearsWithin(socket, 30s));

    for (const int count : {16, 100}) {
        SCOPED_TRACE(count);
        test::SilentClients silent(socket, count, true);
        test::eventually([&] { return silent.connected() >= count; });
        ASSERT_EQ(silent.connected(), count);
        const pid_t second = test::spawnChild(exe, {"quaymark", "--toggle-panel"}, env);
        const auto status = exitWithin(second, 30s);
        ASSERT_TRUE(status) << "still running";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    }
    EXPECT_EQ(kill(app, 0), 0) << "the first instance ended";
}
