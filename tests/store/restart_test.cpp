#include "discovery/port_scanner.h"
#include "store/port_store_test_access.h"
#include "support/listener_process.h"
#include "support/services_fixture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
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
    infos[40] = {{"node", "my server.js", "--name=it's"}, {{"PORT", "3000"}, {"MARK", "restarted"}}};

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

// A real dev server (the test listener) is stopped and comes back on its port under a new PID.
TEST(RestartEndToEnd, DevServerComesBackOnItsPort) {
    test::TempHome home;
    const auto shop = home.path() / "shop";
    std::filesystem::create_directories(shop);
    const int number = test::freeLoopbackPort();
    test::ListenerProcess listener({"127.0.0.1:" + std::to_string(number)}, shop);

    test::StoreFixture f;
    // Real processes: their start times are on the real wall clock.
    PortStore::Services services(f.executor, SystemClock::shared(), f.defaults);
    services.scanner = &PortScanner::scan;
    services.startScanLoop = false;
    f.store = PortStore::create(std::move(services));
    auto store = f.store;
    spawn(f.executor, store->refresh());
    f.executor.settle();
    const auto& found = store->ports.get();
    const auto old =
        std::find_if(found.begin(), found.end(), [&](const ListeningPort& p) { return p.port == number; });
    ASSERT_NE(old, found.end());
    ASSERT_EQ(old->pid, listener.pid());
    ASSERT_TRUE(old->args && old->startedAt && old->hasProjectFolder());

    spawn(f.executor, store->restart(*old));
    f.executor.settle();
    ASSERT_FALSE(store->error.get()) << store->error.get().value_or("");
    listener.waitForExit(); // ended by the SIGTERM; reaped so the exit probe sees it gone
    f.executor.advance(100ms);
    f.executor.settle();
    ASSERT_EQ(PortStoreTestAccess::launched(*store).size(), 1u) << store->error.get().value_or("");
    const int32_t newPID = PortStoreTestAccess::launched(*store)[0].pid();
    EXPECT_NE(newPID, listener.pid());

    for (int i = 0; i < 500 && !accepts(number); ++i)
        std::this_thread::sleep_for(10ms);
    f.executor.advance(1s);
    f.executor.settle();
    const auto& now = store->ports.get();
    const auto back =
        std::find_if(now.begin(), now.end(), [&](const ListeningPort& p) { return p.port == number; });
    ASSERT_NE(back, now.end());
    EXPECT_EQ(back->pid, newPID);
    EXPECT_EQ(back->cwd, shop.string());

    kill(newPID, SIGKILL);
    PortStoreTestAccess::launched(*store)[0].waitUntilExit();
}

} // namespace quaymark
