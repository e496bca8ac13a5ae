#include "discovery/port_scanner.h"
#include "os/proc_root.h"
#include "os/process_signal.h"
#include "store/port_store_test_access.h"
#include "support/listener_process.h"
#include "support/patience.h"
#include "support/services_fixture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quaymark {

using namespace std::chrono_literals;
using test::devPort;
using test::readFile;
using test::ServicesFixture;

namespace {

struct Restart : ::testing::Test, ServicesFixture {
    Restart() : ServicesFixture(test::kLaunchingServices) { makeStore(); }
    ~Restart() override { waitForLaunched(); }

    // Points docker and launchctl at fakes (or at nothing).
    void installTools(const std::string& dockerBody, bool launchctl) {
        ToolPaths paths = savedPaths;
        paths.docker = {tools.add("docker", dockerBody)};
        paths.launchctl = {launchctl ? tools.add("launchctl", "") : tools.missing("launchctl")};
        setToolPaths(paths);
    }

    // Starts the operation and runs it until it waits on a timer; the scans it caused so far.
    int run(Task<void> operation) {
        const int before = scans;
        spawn(executor, std::move(operation));
        executor.settle();
        return scans - before;
    }
    // Moves virtual time on and runs what falls due; the scans that caused.
    int after(std::chrono::milliseconds step) {
        const int before = scans;
        executor.advance(step);
        executor.settle();
        return scans - before;
    }

    std::string shellEnvironment() { return readFile(tools.dir() / "zsh.env"); }
};

} // namespace

TEST_F(Restart, OnlyContainersServicesAndProjectServersRestart) {
    ListeningPort noArgs = devPort(10, 3000);
    ListeningPort generic = devPort(11, 3001, "node", "/usr/local/bin");
    generic.args = "node x.js";
    for (auto port : {noArgs, generic}) {
        EXPECT_EQ(run(store->restart(port)), 0);
        EXPECT_EQ(after(10s), 0);
    }
    EXPECT_TRUE(processSignals.held.empty());
    EXPECT_FALSE(store->error.get());
    EXPECT_TRUE(shellRuns().empty());
}

TEST_F(Restart, ContainerRestartsThroughDockerAndRescansAtOnce) {
    installTools("echo web", false);
    ListeningPort port = devPort(20, 8080, "com.docker.backend", "/");
    port.container = "web \u00B7 nginx:latest";
    live(port);
    store->error = std::string("old");
    EXPECT_EQ(run(store->restart(port)), 1);
    EXPECT_EQ(tools.calls("docker"), (std::vector<std::vector<std::string>>{{"restart", "web"}}));
    EXPECT_FALSE(store->error.get());
    EXPECT_TRUE(processSignals.sent.empty());
}

TEST_F(Restart, ServiceIsKickstartedAndRescannedAfterThePause) {
    installTools("", true);
    ListeningPort port = devPort(30, 6379, "redis-server", "/");
    port.service = "homebrew.mxcl.redis";
    live(port);
    EXPECT_EQ(run(store->restart(port)), 0);
    const std::string target = "gui/" + std::to_string(getuid()) + "/homebrew.mxcl.redis";
    EXPECT_EQ(tools.calls("launchctl"), (std::vector<std::vector<std::string>>{{"kickstart", "-k", target}}));
    EXPECT_EQ(after(1499ms), 0);
    EXPECT_EQ(after(1ms), 1);
    EXPECT_TRUE(processSignals.sent.empty());
}

TEST_F(Restart, SystemdUnitRestartsThroughSystemctl) {
    installTools("", true);
    ToolPaths paths = toolPaths();
    paths.systemctl = {tools.add("systemctl", "")};
    setToolPaths(paths);
    ListeningPort system = devPort(31, 5432, "postgres", "/");
    system.service = "postgresql.service";
    system.serviceManager = ServiceManager::systemd;
    ListeningPort user = devPort(32, 6379, "redis-server", "/");
    user.service = "homebrew.redis.service";
    user.serviceManager = ServiceManager::systemdUser;
    for (auto* port : {&system, &user}) {
        live(*port);
        EXPECT_EQ(run(store->restart(*port)), 0);
        EXPECT_EQ(after(1500ms), 1);
    }
    EXPECT_EQ(tools.calls("systemctl"),
              (std::vector<std::vector<std::string>>{{"restart", "postgresql.service"},
                                                     {"--user", "restart", "homebrew.redis.service"}}));
    EXPECT_TRUE(tools.calls("launchctl").empty());
    EXPECT_TRUE(processSignals.sent.empty());
}

TEST_F(Restart, DevServerStartsAgainWithItsOwnArgumentsAndEnvironment) {
    ListeningPort port = devPort(40, 3000, "node", folder("shop"));
    port.args = "node my server.js";
    live(port);
    restartCommands[40] = {RestartCommand::Source::own,
                           40,
                           {"node", "my server.js", "--name=it's"},
                           std::map<std::string, std::string>{{"PORT", "3000"}, {"MARK", "restarted"}}};

    EXPECT_EQ(run(store->restart(port)), 0);
    EXPECT_EQ(processSignals.sent, (std::vector<std::pair<int32_t, int>>{{40, SIGTERM}}));
    // It is gone at the first probe: no wait, started at once, rescanned a second later.
    waitForLaunched();
    EXPECT_EQ(shellRuns(), (std::vector<std::vector<std::string>>{
                               {"-ilc", "exec node 'my server.js' '--name=it'\\''s'"}}));
    const std::string env = shellEnvironment();
    EXPECT_NE(env.find("MARK=restarted\n"), std::string::npos);
    EXPECT_EQ(env.find("HOME="), std::string::npos) << "the app's own environment is not passed on";
    EXPECT_EQ(after(999ms), 0);
    EXPECT_EQ(after(1ms), 1);
    EXPECT_FALSE(store->error.get());
}

TEST_F(Restart, DevServerWithoutReadableArgumentsRunsItsRecordedCommand) {
    ListeningPort port = devPort(41, 3000, "node", folder("shop"));
    port.args = "npm run dev";
    live(port);
    run(store->restart(port));
    waitForLaunched();
    EXPECT_EQ(shellRuns(), (std::vector<std::vector<std::string>>{{"-ilc", "exec npm run dev"}}));
    EXPECT_NE(shellEnvironment().find("HOME="), std::string::npos) << "the app's own environment";
}

TEST_F(Restart, DevServerThatIgnoresTermIsNotStartedAgain) {
    ListeningPort port = devPort(42, 3000, "node", folder("shop"));
    live(port).exitsOnTerm = false;
    run(store->restart(port));
    EXPECT_EQ(after(4900ms), 0);
    EXPECT_FALSE(store->error.get());
    EXPECT_EQ(after(100ms), 0);
    EXPECT_EQ(store->error.get(), "node (PID 42) didn't stop within 5 seconds.");
    EXPECT_EQ(after(10s), 0);
    EXPECT_TRUE(shellRuns().empty());
}

TEST_F(Restart, RefusedSignalEndsTheRestart) {
    ListeningPort port = devPort(43, 3000, "node", folder("shop"));
    live(port).failure = EPERM;
    EXPECT_EQ(run(store->restart(port)), 0);
    EXPECT_EQ(store->error.get(), "No permission to stop node (PID 43).");
    EXPECT_EQ(after(10s), 0);
    EXPECT_TRUE(shellRuns().empty());
}

TEST_F(Restart, KillAndRetry) {
    const std::string shop = folder("shop");
    // The holder is gone before the action: no stop, the command starts at once.
    EXPECT_EQ(run(store->killAndRetry(3000, "npm run dev", shop)), 0);
    waitForLaunched();
    EXPECT_EQ(shellRuns().size(), 1u);
    EXPECT_EQ(after(1500ms), 1);
    EXPECT_TRUE(processSignals.held.empty());

    // A holder that cannot be stopped: the stop's message is replaced and nothing starts.
    ListeningPort holder = devPort(50, 3000, "node", "/Users/dev/api");
    live(holder).failure = EPERM;
    scan({holder});
    run(store->killAndRetry(3000, "npm run dev", shop));
    EXPECT_EQ(after(10s), 0);
    EXPECT_EQ(store->error.get(), "Port 3000 is still in use \u2014 npm run dev wasn't started.");
    EXPECT_EQ(shellRuns().size(), 1u);

    // A holder that stops: after the stop's rescan the port is free and the command starts.
    ListeningPort stoppable = devPort(51, 3000, "node", "/Users/dev/api");
    live(stoppable);
    scan({stoppable});
    answers = {{}};
    run(store->killAndRetry(3000, "npm run dev", shop));
    EXPECT_EQ(after(500ms), 1);
    waitForLaunched();
    EXPECT_EQ(shellRuns().size(), 2u);
    EXPECT_EQ(after(1500ms), 1);
    EXPECT_FALSE(store->error.get());
}

TEST_F(Restart, RelaunchStartsAndRescans) {
    EXPECT_EQ(run(store->relaunch("npm run dev", folder("shop"))), 0);
    waitForLaunched();
    EXPECT_EQ(shellRuns(), (std::vector<std::vector<std::string>>{{"-ilc", "exec npm run dev"}}));
    EXPECT_EQ(after(1500ms), 1);
}

namespace {

bool accepts(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

} // namespace

namespace {

const std::string kTitle = "next-server (v16.5.1)";

// A store on the machine's own processes, as the app runs it, and a project folder whose server
// listens on `number`.
struct RestartEndToEnd : ::testing::Test, ServicesFixture {
    RestartEndToEnd() : ServicesFixture(test::kLaunchingServices) {
        shell.reset(); // the real login shell
        realScans = true;
        makeStore();
    }
    ~RestartEndToEnd() override {
        for (const auto& p : PortStoreTestAccess::launched(*store)) {
            ::kill(-p.pid(), SIGKILL); // each started command leads a group of its own
            p.waitUntilExit();
        }
    }

    const std::string shop = folder("shop");
    const int number = test::freeLoopbackPort();

    // The port's record in a fresh scan.
    std::optional<ListeningPort> scanned() {
        spawn(executor, store->refresh());
        executor.settle();
        for (const auto& p : store->ports.get())
            if (p.port == number) return p;
        return std::nullopt;
    }
    std::string error() { return store->error.get().value_or(""); }
};

} // namespace

// A real dev server (the test listener) is stopped and comes back on its port under a new PID.
TEST_F(RestartEndToEnd, DevServerComesBackOnItsPort) {
    test::ListenerProcess listener({"127.0.0.1:" + std::to_string(number)}, shop);
    const auto old = scanned();
    ASSERT_TRUE(old);
    ASSERT_EQ(old->pid, listener.pid());
    ASSERT_TRUE(old->args && old->startedAt && old->hasProjectFolder());

    spawn(executor, store->restart(*old));
    executor.settle();
    ASSERT_EQ(error(), "");
    listener.waitForExit(); // ended by the SIGTERM
    executor.advance(100ms);
    executor.settle();
    ASSERT_EQ(PortStoreTestAccess::launched(*store).size(), 1u) << error();
    const int32_t newPID = PortStoreTestAccess::launched(*store)[0].pid();
    EXPECT_NE(newPID, listener.pid());

    test::eventually([&] { return accepts(number); });
    executor.advance(1s);
    executor.settle();
    const auto back = scanned();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pid, newPID);
    EXPECT_EQ(back->cwd, shop);
}

// A server that wrote a title over its arguments cannot be started from them: the command that
// started it in its folder (here a shell) goes with it and is started again.
TEST_F(RestartEndToEnd, RetitledServerComesBackThroughWhatStartedIt) {
    const std::string script = "'" QUAYMARK_OUT_DIR "/test_listener' '--title=" + kTitle +
                               "' 127.0.0.1:" + std::to_string(number) + "; exit $?";
    test::ListenerProcess parent({"-c", script}, shop, "/bin/sh");
    const auto old = scanned();
    ASSERT_TRUE(old);
    ASSERT_EQ(old->args, kTitle);
    ASSERT_NE(old->pid, parent.pid());

    spawn(executor, store->restart(*old));
    executor.settle();
    ASSERT_EQ(error(), "");
    const int status = parent.waitForExit(); // the shell went with its server
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    // The server is the shell's child, not ours: it ends in its own time, which the store's exit
    // probes (on the test's clock) then find.
    test::eventually([&] { return !isProcessRunning(old->pid); });
    for (int probe = 0; probe < 40 && PortStoreTestAccess::launched(*store).empty(); ++probe) {
        std::this_thread::sleep_for(10ms);
        executor.advance(100ms);
        executor.settle();
    }
    ASSERT_EQ(PortStoreTestAccess::launched(*store).size(), 1u) << error();
    EXPECT_FALSE(isProcessRunning(old->pid)) << "the old server is gone";

    test::eventually([&] { return accepts(number); });
    executor.advance(1s);
    executor.settle();
    const auto back = scanned();
    ASSERT_TRUE(back) << error();
    EXPECT_EQ(back->args, kTitle);
    EXPECT_EQ(back->cwd, shop);
    // Under the started shell, which runs the same script.
    EXPECT_EQ(procParentPid(back->pid), PortStoreTestAccess::launched(*store)[0].pid());
    EXPECT_EQ(error(), "");
}

// Nothing that started it can start it again: it is left running and the banner says why.
TEST_F(RestartEndToEnd, RetitledServerAloneIsLeftRunning) {
    test::ListenerProcess server({"--title=" + kTitle, "127.0.0.1:" + std::to_string(number)}, shop);
    const auto old = scanned();
    ASSERT_TRUE(old);
    ASSERT_EQ(old->args, kTitle);

    spawn(executor, store->restart(*old));
    executor.settle();
    executor.advance(10s);
    executor.settle();
    EXPECT_EQ(error(), "Can't restart shop: its command line was rewritten by the process.");
    EXPECT_TRUE(PortStoreTestAccess::launched(*store).empty());
    EXPECT_TRUE(accepts(number));
    EXPECT_EQ(::kill(server.pid(), 0), 0);
}

} // namespace quaymark
