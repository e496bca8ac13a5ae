#include "cli/command_line.h"
#include "discovery/login_environment.h"
#include "discovery/port_scanner.h"
#include "discovery/process_arguments.h"
#include "discovery/process_runner.h"
#include "discovery/restart_command.h"
#include "os/proc_root.h"
#include "os/process_signal.h"
#include "store/port_store_test_access.h"
#include "support/listener_process.h"
#include "support/patience.h"
#include "support/services_fixture.h"

#include <gtest/gtest.h>

#include <fstream>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <pwd.h>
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
    ListeningPort port = devPort(40, 3000, "sh", folder("shop"));
    port.args = "sh my server.sh";
    std::ofstream(*port.cwd + "/my server.sh") << "exit 0\n";
    live(port);
    restartCommands[40] = {RestartCommand::Source::own,
                           40,
                           {"sh", "my server.sh", "--name=it's"},
                           std::map<std::string, std::string>{{"PORT", "3000"}, {"MARK", "restarted"}},
                           {}};

    EXPECT_EQ(run(store->restart(port)), 0);
    EXPECT_EQ(processSignals.sent, (std::vector<std::pair<int32_t, int>>{{40, SIGTERM}}));
    // It is gone at the first probe: no wait, started at once, rescanned a second later.
    waitForLaunched();
    EXPECT_EQ(shellRuns(),
              (std::vector<std::vector<std::string>>{{"-ilc", "exec sh 'my server.sh' '--name=it'\\''s'"}}));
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
    EXPECT_EQ(store->error.get(),
              "node (PID 42) didn't stop within 5 seconds; waiting 30 seconds more to start it again.");
    EXPECT_EQ(after(29900ms), 0);
    EXPECT_TRUE(shellRuns().empty());
    EXPECT_EQ(after(100ms), 0);
    EXPECT_EQ(store->error.get(), "node (PID 42) didn't stop within 35 seconds, so it wasn't started again.");
    EXPECT_EQ(after(10s), 0);
    EXPECT_TRUE(shellRuns().empty());
}

// A command that could not start in its folder leaves what holds its port running.
TEST_F(Restart, NothingIsStoppedForACommandThatCannotStart) {
    const std::string gone = (home->path() / "gone").string();
    ListeningPort holder = devPort(52, 3000, "node", "/Users/dev/api");
    live(holder);
    scan({holder});
    run(store->killAndRetry(3000, "npm run dev", gone));
    EXPECT_EQ(store->error.get(), "Couldn't start npm run dev: its folder " + gone + " no longer exists.");
    run(store->relaunch("npm run dev", gone));
    EXPECT_EQ(store->error.get(), "Couldn't start npm run dev: its folder " + gone + " no longer exists.");
    EXPECT_TRUE(processSignals.sent.empty());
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

// A restart's stop of a watched port is told only when nothing took the port again within the
// while a server takes to come up; then it is told as any stop is, with its Start Again.
TEST_F(Restart, WatchedPortDownAfterARestartIsToldOnceItHadItsTime) {
    ListeningPort port = devPort(44, 3000, "node", folder("shop"));
    live(port);
    scan({port});
    store->toggleWatch(port);
    answers = {{}}; // it never listens again

    run(store->restart(port));
    waitForLaunched();
    EXPECT_EQ(after(1000ms), 1);
    EXPECT_EQ(after(10s), 0);
    scan({});
    EXPECT_TRUE(notifier.posts.empty());
    EXPECT_TRUE(store->downWatchedPorts.get().empty());
    after(20s);
    ASSERT_EQ(notifier.posts.size(), 1u);
    EXPECT_EQ(notifier.posts[0].content.title, "Port 3000 stopped");
    EXPECT_EQ(notifier.posts[0].content.categoryIdentifier, "watchedPortStopped");
    EXPECT_EQ(store->downWatchedPorts.get(), std::set<int64_t>{3000});

    // Back in time, it is no news at all.
    ListeningPort again = devPort(45, 3000, "node", folder("shop"));
    live(again);
    scan({again});
    run(store->restart(again));
    waitForLaunched();
    scan({});
    scan({again});
    after(1min);
    EXPECT_EQ(notifier.posts.size(), 1u);
}

// Once the restarted server listens, the restart's quiet time is over: a stop after that is told
// at once, not when the time would have run out.
TEST_F(Restart, WatchedPortStoppedAfterItCameBackIsToldAtOnce) {
    ListeningPort port = devPort(46, 3000, "node", folder("shop"));
    live(port);
    scan({port});
    store->toggleWatch(port);

    run(store->restart(port));
    waitForLaunched();
    after(1000ms);
    ListeningPort back = devPort(47, 3000, "node", folder("shop"));
    scan({back});
    EXPECT_TRUE(notifier.posts.empty());
    scan({});
    ASSERT_EQ(notifier.posts.size(), 1u);
    EXPECT_EQ(notifier.posts[0].content.title, "Port 3000 stopped");
    EXPECT_EQ(store->downWatchedPorts.get(), std::set<int64_t>{3000});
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

// What a server on the port writes to a connection before it closes it; empty when none answers.
std::string replyFrom(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        char buffer[256];
        for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
            reply.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return reply;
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
    ~RestartEndToEnd() override { stopLaunched(); }

    // Ends every command the store started.
    void stopLaunched() {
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

    // Starts again what the watched port's "stopped" notice offers to, as its button does.
    bool startAgainFromNotice() {
        for (const auto& post : notifier.posts)
            if (post.content.title == "Port " + std::to_string(number) + " stopped" &&
                post.content.categoryIdentifier == "watchedPortStopped") {
                notifier.respond("relaunch", post.content.userInfo);
                executor.settle();
                return true;
            }
        return false;
    }
    std::string error() { return store->error.get().value_or(""); }

    // The port's record once it takes connections.
    std::optional<ListeningPort> listening() {
        if (!test::eventually([&] { return accepts(number) && scanned(); })) return std::nullopt;
        return scanned();
    }

    // The last line of the log the port's row shows, once the server printed its port there (a
    // runner may print its own lines first).
    std::string shownLog(const ListeningPort& row) {
        const auto source = PortStore::logSource(row);
        const auto* file = source ? std::get_if<LogSource::File>(&source->value) : nullptr;
        if (!file) return "(no log)";
        const std::string expected = std::to_string(number) + "\n";
        test::eventually([&] { return readFile(file->path).ends_with(expected); });
        const std::string text = readFile(file->path);
        const size_t last = text.rfind('\n', text.size() >= 2 ? text.size() - 2 : 0);
        return last == std::string::npos || text.size() < 2 ? text : text.substr(last + 1);
    }

    // An older run's log under a command line, as an earlier Restart leaves it.
    void olderLogOf(const std::string& line) {
        const std::filesystem::path log = ProcessArguments::logFileURL(shop, line);
        std::filesystem::create_directories(log.parent_path());
        std::ofstream(log) << "an older run\n";
    }

    // The port's record once it takes connections again, after the restart's rescan pause.
    std::optional<ListeningPort> backOnItsPort() {
        test::eventually([&] { return accepts(number); });
        executor.advance(1s);
        executor.settle();
        return scanned();
    }

    // Waits for the old server to end, in its own time, and steps the restart's exit probes (on
    // the test's clock) until they find it gone; whether the restart then started one command.
    bool startedAgainOnceGone(int32_t old) {
        test::eventually([&] { return !isProcessRunning(old); });
        for (int probe = 0; probe < 40 && PortStoreTestAccess::launched(*store).empty(); ++probe) {
            std::this_thread::sleep_for(10ms);
            executor.advance(100ms);
            executor.settle();
        }
        return PortStoreTestAccess::launched(*store).size() == 1 && !isProcessRunning(old);
    }

    // Restarts the row and checks that it was refused with `message` and its server left running.
    void expectRefused(const ListeningPort& row, pid_t server, const std::string& message) {
        spawn(executor, store->restart(row));
        executor.settle();
        executor.advance(10s);
        executor.settle();
        EXPECT_EQ(error(), message);
        EXPECT_TRUE(PortStoreTestAccess::launched(*store).empty());
        EXPECT_EQ(::kill(server, 0), 0);
        EXPECT_TRUE(accepts(number));
    }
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

    const auto back = backOnItsPort();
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
    // The server is the shell's child, not ours: it ends in its own time.
    ASSERT_TRUE(startedAgainOnceGone(old->pid)) << error();

    const auto back = backOnItsPort();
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

    expectRefused(*old, server.pid(), "Can't restart shop: its command line was rewritten by the process.");
}

// A server whose folder was removed could not start again there: it is left running.
TEST_F(RestartEndToEnd, ServerWhoseFolderWasRemovedIsLeftRunning) {
    test::ListenerProcess server({"127.0.0.1:" + std::to_string(number)}, shop);
    const auto old = scanned();
    ASSERT_TRUE(old);
    std::filesystem::remove_all(shop);

    expectRefused(*old, server.pid(), "Can't restart shop: its folder " + shop + " no longer exists.");
}

// The shell that started a retitled server was deleted since: nothing could start it again.
TEST_F(RestartEndToEnd, RetitledServerWhoseShellWasDeletedIsLeftRunning) {
    const std::string shell = (home->path() / "bin" / "devsh").string();
    std::filesystem::create_directories(home->path() / "bin");
    std::filesystem::copy_file("/bin/sh", shell);
    const std::string script = "'" QUAYMARK_OUT_DIR "/test_listener' '--title=" + kTitle +
                               "' 127.0.0.1:" + std::to_string(number) + "; exit $?";
    test::ListenerProcess parent({"-c", script}, shop, shell);
    std::filesystem::remove(shell);
    const auto old = scanned();
    ASSERT_TRUE(old);
    ASSERT_EQ(old->args, kTitle);

    expectRefused(*old, parent.pid(), "Can't restart shop: its program " + shell + " no longer exists.");
}

// A server that takes longer than 5 seconds to stop is said to, and started again once it has.
TEST_F(RestartEndToEnd, SlowServerStartsAgainOnceItStops) {
    // Sleeps 7 seconds on SIGTERM before it ends.
    const std::string code = "import signal, socket, sys, time\n"
                             "s = socket.socket()\n"
                             "s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)\n"
                             "s.bind(('127.0.0.1', int(sys.argv[1]))); s.listen(8)\n"
                             "def stop(*_):\n    time.sleep(7)\n    sys.exit(0)\n"
                             "signal.signal(signal.SIGTERM, stop)\n"
                             "print(s.getsockname()[1], flush=True)\n"
                             "while True: signal.pause()\n";
    test::ListenerProcess server({"-c", code, std::to_string(number)}, shop, "/usr/bin/python3");
    const auto old = scanned();
    ASSERT_TRUE(old);

    spawn(executor, store->restart(*old));
    executor.settle();
    const std::string who = old->command + " (PID " + std::to_string(old->pid) + ")";
    bool said = false;
    // Virtual time keeps pace with the real one, so the server ends within the wait.
    for (int step = 0; step < 400 && PortStoreTestAccess::launched(*store).empty(); ++step) {
        std::this_thread::sleep_for(100ms);
        executor.advance(100ms);
        executor.settle();
        said = said ||
               error() == who + " didn't stop within 5 seconds; waiting 30 seconds more to start it again.";
    }
    EXPECT_TRUE(said);
    ASSERT_EQ(PortStoreTestAccess::launched(*store).size(), 1u) << error();
    EXPECT_EQ(error(), who + " stopped late and was started again.");
    EXPECT_TRUE(WIFEXITED(server.waitForExit()));
    EXPECT_TRUE(test::eventually([&] { return accepts(number); }));
}

namespace {

// Writes an executable file.
std::string writeProgram(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path.string();
}

} // namespace

// A job a script started, which puts a folder of its own on PATH for the server it runs: the
// stack saved from the server holds the script, and starts the server with it.
TEST_F(RestartEndToEnd, JobStartedByAScriptIsSavedAsTheScript) {
    std::filesystem::create_directories(std::filesystem::path(shop) / "tools");
    std::filesystem::copy_file(QUAYMARK_OUT_DIR "/test_listener",
                               std::filesystem::path(shop) / "tools" / "devserver");
    const std::string script = writeProgram(std::filesystem::path(shop) / "run.sh",
                                            "#!/bin/sh\nPATH=\"$PWD/tools:$PATH\"\nexport PATH\n"
                                            "devserver 127.0.0.1:" +
                                                std::to_string(number) + "\nexit $?\n");
    auto job = std::make_unique<test::ListenerProcess>(std::vector<std::string>{}, shop, script);
    const auto row = scanned();
    ASSERT_TRUE(row);
    ASSERT_EQ(row->command, "devserver");
    ASSERT_NE(row->pid, job->pid());

    store->stackFromFolder(*row);
    ASSERT_EQ(store->stacks.get().size(), 1u);
    const Stack stack = store->stacks.get()[0];
    EXPECT_EQ(stack.commands, (std::vector<Stack::Command>{{script, shop}}));
    EXPECT_EQ(store->runningCommands().count(stack.commands[0]), 1u);
    job.reset(); // the job ends, listener and all, in its own time
    ASSERT_TRUE(test::eventually([&] { return !scanned(); }));

    spawn(executor, store->startStack(stack));
    executor.settle();
    EXPECT_TRUE(test::eventually([&] { return accepts(number); })) << error();
}

// A server script run through its "#!" line: listens on the port given as its argument, or else
// on $PORT, prints it, and takes every connection (a full backlog would hold up a connect).
const std::string kPythonServer = "#!/usr/bin/python3\n"
                                  "import os, socket, sys\n"
                                  "s = socket.socket()\n"
                                  "s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)\n"
                                  "port = int(sys.argv[1] if len(sys.argv) > 1 else os.environ['PORT'])\n"
                                  "s.bind(('127.0.0.1', port)); s.listen(8)\n"
                                  "print(s.getsockname()[1], flush=True)\n"
                                  "while True: s.accept()[0].close()\n";

// A script started through its "#!" line is started again so, and keeps its name.
TEST_F(RestartEndToEnd, ScriptComesBackUnderItsOwnName) {
    const std::string server = writeProgram(std::filesystem::path(shop) / "bin" / "pyserve", kPythonServer);
    test::ListenerProcess old({std::to_string(number)}, shop, server);
    const auto row = scanned();
    ASSERT_TRUE(row);
    ASSERT_EQ(row->command, "pyserve");

    spawn(executor, store->restart(*row));
    executor.settle();
    ASSERT_EQ(error(), "");
    old.waitForExit();
    executor.advance(100ms);
    executor.settle();
    ASSERT_EQ(PortStoreTestAccess::launched(*store).size(), 1u) << error();
    const auto back = backOnItsPort();
    ASSERT_TRUE(back) << error();
    EXPECT_EQ(back->command, "pyserve");
}

// Deleted since it started, the script cannot start again: the interpreter would find nothing to
// run. The server is left running and the script named.
TEST_F(RestartEndToEnd, ServerWhoseScriptWasDeletedIsLeftRunning) {
    const std::string server = writeProgram(std::filesystem::path(shop) / "bin" / "devsrv", kPythonServer);
    test::ListenerProcess old({std::to_string(number)}, shop, server);
    std::filesystem::remove(server);
    const auto row = scanned();
    ASSERT_TRUE(row);
    ASSERT_EQ(row->command, "devsrv");

    expectRefused(*row, old.pid(), "Can't restart shop: its script " + server + " no longer exists.");
}

// A watcher that runs the server as its child (node --watch) is the job: restarted alone, the
// server would start without the watcher's channel, and the watcher would wait for a change.
TEST_F(RestartEndToEnd, WatcherComesBackWholeWithItsServer) {
    const auto node = programPath("node", shop, std::getenv("PATH") ? std::getenv("PATH") : "");
    if (!node) GTEST_SKIP() << "node is not installed, so node --watch cannot be tried here";
    std::ofstream(std::filesystem::path(shop) / "server.js")
        << "const port = Number(process.argv[2]);\n"
           "require('http').createServer((q, r) => r.end('ok'))\n"
           "    .listen(port, '127.0.0.1', () => console.log(port));\n";
    test::ListenerProcess watcher({"--watch", "server.js", std::to_string(number)}, shop, *node);
    const auto old = scanned();
    ASSERT_TRUE(old);
    ASSERT_EQ(procParentPid(old->pid), watcher.pid()) << "the server is the watcher's child";

    spawn(executor, store->restart(*old));
    executor.settle();
    ASSERT_EQ(error(), "");
    ASSERT_TRUE(test::eventually([&] { return !isProcessRunning(watcher.pid()); }))
        << "it goes with its server";
    ASSERT_TRUE(startedAgainOnceGone(old->pid)) << error();

    const auto back = backOnItsPort();
    ASSERT_TRUE(back) << error();
    // Under a new watcher, the only one in its folder.
    const int32_t started = PortStoreTestAccess::launched(*store)[0].pid();
    EXPECT_EQ(procParentPid(back->pid), started);
    int watchers = 0;
    for (const int32_t pid : procPids())
        watchers += readProcFile(pid, "cmdline").value_or("").find("--watch") != std::string::npos &&
                    readProcLink(pid, "cwd") == shop;
    EXPECT_EQ(watchers, 1);
}

// A job whose program its own PATH finds, and the login shell's does not: its stack and its
// "Start Again" start that program, with that PATH.
TEST_F(RestartEndToEnd, PrivatePathProgramStartsAgainAsItRan) {
    const std::string api = folder("api");
    std::filesystem::create_directories(std::filesystem::path(api) / "tools");
    std::filesystem::copy_file(QUAYMARK_OUT_DIR "/test_listener", api + "/tools/devserver");
    const std::string address = "127.0.0.1:" + std::to_string(number);
    auto job = std::make_unique<test::ListenerProcess>(
        std::vector<std::string>{"PATH=" + api + "/tools:/usr/bin:/bin", "devserver", address}, api,
        "/usr/bin/env");
    const auto row = scanned();
    ASSERT_TRUE(row);
    ASSERT_EQ(row->args, "devserver " + address);
    store->toggleWatch(*row);
    store->stackFromFolder(*row);
    ASSERT_EQ(store->stacks.get().size(), 1u);
    const Stack stack = store->stacks.get()[0];
    EXPECT_EQ(store->runningCommands().count(stack.commands.at(0)), 1u);

    job.reset(); // ended and collected: the next scan finds its port free
    ASSERT_TRUE(test::eventually([&] {
        scanned();
        return startAgainFromNotice();
    }));
    EXPECT_TRUE(test::eventually([&] { return accepts(number); })) << error();
    stopLaunched();
    scanned();

    spawn(executor, store->startStack(stack));
    executor.settle();
    EXPECT_TRUE(test::eventually([&] { return accepts(number); })) << error();
}

// Two servers of one command that differ by the PORT they were started with: the stack saved
// from them starts each on its own port, and so does "Start Again".
TEST_F(RestartEndToEnd, TwinsOfOneCommandStartAgainEachOnItsPort) {
    writeProgram(std::filesystem::path(shop) / "server.py", kPythonServer);
    auto twin = [&](int port) {
        return std::make_unique<test::ListenerProcess>(
            std::vector<std::string>{"PORT=" + std::to_string(port), "/usr/bin/python3", "server.py"}, shop,
            "/usr/bin/env");
    };
    auto first = twin(number);
    const int other = test::freeLoopbackPort(); // once the first listens, never its port
    auto second = twin(other);
    const auto row = scanned();
    ASSERT_TRUE(row);
    store->toggleWatch(*row);
    store->stackFromFolder(*row);
    ASSERT_EQ(store->stacks.get().size(), 1u);
    const Stack stack = store->stacks.get()[0];
    ASSERT_EQ(stack.commands.size(), 2u);
    const auto running = store->runningCommands();
    for (const auto& command : stack.commands)
        EXPECT_EQ(running.count(command), 1u) << command.args;

    first.reset(); // ended and collected: the next scan finds its port free
    ASSERT_TRUE(test::eventually([&] {
        scanned();
        return startAgainFromNotice();
    }));
    EXPECT_TRUE(test::eventually([&] { return accepts(number); })) << error();
    stopLaunched();
    second.reset();
    scanned();
    spawn(executor, store->startStack(stack));
    executor.settle();
    EXPECT_TRUE(test::eventually([&] { return accepts(number) && accepts(other); })) << error();
}

// What the port's row shows of the logs of the commands the app starts.
namespace {

const std::string kNodeServer = "const port = Number(process.argv[2]);\n"
                                "require('http').createServer((q, r) => r.end('ok'))\n"
                                "    .listen(port, '127.0.0.1', () => console.log(port));\n";

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

std::optional<std::string> onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    return programPath(name, "/", path ? path : "");
}

// A process that ended counts as gone once its parent collected it, or while it waits for that.
bool ended(int32_t pid) {
    const auto stat = readProcFile(pid, "stat");
    const size_t name = stat ? stat->rfind(')') : std::string::npos;
    return name == std::string::npos || name + 2 >= stat->size() || (*stat)[name + 2] == 'Z';
}

} // namespace

// A stack's line carries a variable: its server listens under another command line, and its row
// shows the log of this run, not the older one named after that command line.
TEST_F(RestartEndToEnd, StackWithAVariableShowsItsOwnRunsLog) {
    writeFile(std::filesystem::path(shop) / "server.py", kPythonServer);
    olderLogOf("/usr/bin/python3 server.py");
    Stack stack;
    stack.commands = {{"PORT=" + std::to_string(number) + " /usr/bin/python3 server.py", shop}};
    spawn(executor, store->startStack(stack));
    executor.settle();

    const auto row = listening();
    ASSERT_TRUE(row) << error();
    ASSERT_EQ(row->args, "/usr/bin/python3 server.py");
    EXPECT_EQ(shownLog(*row), std::to_string(number) + "\n");
}

// "Start Again" of a job a package runner leads starts the runner; the server under it shows the
// runner's log, not an older one of its own command line.
TEST_F(RestartEndToEnd, StartAgainOfARunnersJobShowsItsOwnRunsLog) {
    const auto npm = onPath("npm");
    if (!npm || !onPath("node"))
        GTEST_SKIP() << "npm and node are not installed, so npm run cannot be tried here";
    const std::string server = "node server.js " + std::to_string(number);
    writeFile(std::filesystem::path(shop) / "server.js", kNodeServer);
    writeFile(std::filesystem::path(shop) / "package.json",
              R"({"name": "shop", "scripts": {"dev": ")" + server + R"("}})");
    olderLogOf(server);
    auto job =
        std::make_unique<test::ListenerProcess>(std::vector<std::string>{"run", "-s", "dev"}, shop, *npm);
    const auto row = scanned();
    ASSERT_TRUE(row);
    ASSERT_EQ(row->args, server);
    store->toggleWatch(*row);

    job.reset(); // ended and collected: the next scan finds its port free
    ASSERT_TRUE(test::eventually([&] {
        scanned();
        return startAgainFromNotice();
    }));
    const auto back = listening();
    ASSERT_TRUE(back) << error();
    ASSERT_EQ(back->args, server);
    EXPECT_EQ(shownLog(*back), std::to_string(number) + "\n");
}

// The user's login shell is bash, and zsh is installed: a stack saved from a job started in that
// shell keeps only what the job was given beyond what its start-up files give every command.
TEST_F(RestartEndToEnd, StackSavedUnderBashKeepsOnlyTheVariablesThatDiffer) {
    const passwd* user = getpwuid(getuid());
    if (!user || std::filesystem::path(user->pw_shell).filename() != "bash")
        GTEST_SKIP() << "the user's login shell is not bash here";
    // The user's start-up file, which bash reads for a login shell and zsh does not.
    writeFile(home->path() / ".profile", "export GREETING=hello\nPATH=\"$HOME/bin:$PATH\"\n");
    writeFile(std::filesystem::path(shop) / "server.py", kPythonServer);
    loginEnvironment = readLoginEnvironment(ProcessArguments::loginShell());
    ASSERT_TRUE(loginEnvironment);
    const std::string line = "PORT=" + std::to_string(number) + " exec /usr/bin/python3 server.py";
    test::ListenerProcess job({"-ilc", line}, shop, "/bin/bash");
    const auto row = scanned();
    ASSERT_TRUE(row);

    store->stackFromFolder(*row);
    ASSERT_EQ(store->stacks.get().size(), 1u) << error();
    EXPECT_EQ(store->stacks.get()[0].commands,
              (std::vector<Stack::Command>{
                  {"PORT=" + std::to_string(number) + " /usr/bin/python3 server.py", shop}}));
}

namespace {

// A watcher in the project folder, running server.js on the fixture's port.
struct Watched {
    const char* name;
    bool byCommandLine; // berthctl kill, else the app's Stop
};

class WatchedServerStop : public RestartEndToEnd, public ::testing::WithParamInterface<Watched> {
  protected:
    // nodemon from the package registry into a folder of the test's, or none where npm cannot.
    std::optional<std::string> installNodemon() {
        const auto npm = onPath("npm");
        if (!npm) return std::nullopt;
        const std::string prefix = folder("tools");
        const RunResult run = runCommand(
            *npm, {"install", "--silent", "--no-audit", "--no-fund", "--prefix", prefix, "nodemon"},
            {.mergeStderr = true, .timeout = 180s});
        const std::filesystem::path bin = std::filesystem::path(prefix) / "node_modules" / ".bin" / "nodemon";
        if (!run.succeeded() || !std::filesystem::exists(bin)) return std::nullopt;
        return bin.string();
    }
};

} // namespace

// Stopped, a server a watcher runs stays stopped: its watcher goes with it, so a saved file
// brings nothing back.
TEST_P(WatchedServerStop, NothingComesBackAfterASave) {
    const auto node = onPath("node");
    if (!node) GTEST_SKIP() << "node is not installed here";
    writeFile(std::filesystem::path(shop) / "server.js", kNodeServer);
    const std::string port = std::to_string(number);
    std::unique_ptr<test::ListenerProcess> watcher;
    if (std::string(GetParam().name) == "nodemon") {
        const auto nodemon = installNodemon();
        if (!nodemon) GTEST_SKIP() << "npm could not install nodemon here";
        watcher = std::make_unique<test::ListenerProcess>(std::vector<std::string>{"-q", "server.js", port},
                                                          shop, *nodemon);
    } else {
        watcher = std::make_unique<test::ListenerProcess>(
            std::vector<std::string>{"--watch", "server.js", port}, shop, *node);
    }
    const auto row = scanned();
    ASSERT_TRUE(row);
    ASSERT_NE(row->pid, watcher->pid()) << "the server is the watcher's child";

    if (GetParam().byCommandLine) {
        ::testing::internal::CaptureStdout();
        const int32_t status = killPort(number);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, 0);
        EXPECT_NE(out.find(" with its watcher "), std::string::npos) << out;
        EXPECT_NE(out.find("(PID " + std::to_string(watcher->pid()) + ")"), std::string::npos) << out;
    } else {
        run(store->stop(*row));
        EXPECT_EQ(error(), "");
    }
    EXPECT_TRUE(test::eventually([&] { return ended(watcher->pid()); })) << "the watcher goes too";
    std::ofstream(std::filesystem::path(shop) / "server.js", std::ios::app) << "// saved\n";
    EXPECT_FALSE(accepts(number));
    // What was stopped may take a moment to end; nothing in the folder is left running.
    int32_t left = 0;
    EXPECT_TRUE(test::eventually([&] {
        left = 0;
        for (const int32_t pid : procPids())
            if (!ended(pid) && readProcLink(pid, "cwd") == shop) left = pid;
        return left == 0;
    })) << "PID "
        << left << " still runs in the folder";
}

INSTANTIATE_TEST_SUITE_P(Watchers, WatchedServerStop,
                         testing::Values(Watched{"node_watch", false}, Watched{"node_watch", true},
                                         Watched{"nodemon", false}, Watched{"nodemon", true}),
                         [](const auto& info) {
                             return std::string(info.param.name) +
                                    (info.param.byCommandLine ? "_berthctl" : "_app");
                         });

// The app's own restart of a watched port is no stop: no "stopped" while it is down, nor once it
// is back.
TEST_F(RestartEndToEnd, RestartOfAWatchedPortTellsNoStop) {
    test::ListenerProcess listener({"127.0.0.1:" + std::to_string(number)}, shop);
    const auto old = scanned();
    ASSERT_TRUE(old);
    store->toggleWatch(*old);

    spawn(executor, store->restart(*old));
    executor.settle();
    listener.waitForExit();
    EXPECT_FALSE(scanned()) << "a scan while it is down, as the loop's may come";
    executor.advance(100ms);
    executor.settle();
    ASSERT_EQ(PortStoreTestAccess::launched(*store).size(), 1u) << error();
    ASSERT_TRUE(backOnItsPort());
    executor.advance(1min);
    executor.settle();
    for (const auto& post : notifier.posts)
        EXPECT_NE(post.content.title, "Port " + std::to_string(number) + " stopped");
    EXPECT_TRUE(store->downWatchedPorts.get().empty());
}

// A fresh app knows what runs by what each job runs, not by a title or a raw command line: the
// shell that started a retitled server, and a program named by its full path that its own PATH
// finds by its bare name (as a version manager's interpreter is).
TEST_F(RestartEndToEnd, StacksKnowWhatRunsThatTheAppDidNotStart) {
    const std::string script = "'" QUAYMARK_OUT_DIR "/test_listener' '--title=" + kTitle +
                               "' 127.0.0.1:" + std::to_string(number) + "; exit $?";
    test::ListenerProcess retitled({"-c", script}, shop, "/bin/sh");
    const std::string api = folder("api");
    std::filesystem::create_directories(std::filesystem::path(api) / "tools");
    const std::string devserver = api + "/tools/devserver";
    std::filesystem::copy_file(QUAYMARK_OUT_DIR "/test_listener", devserver);
    const std::string address = "127.0.0.1:" + std::to_string(test::freeLoopbackPort());
    test::ListenerProcess pinned({"PATH=" + api + "/tools:/usr/bin:/bin", devserver, address}, api,
                                 "/usr/bin/env");
    const auto row = scanned();
    ASSERT_TRUE(row);
    ASSERT_EQ(row->args, kTitle);

    store->stackFromFolder(*row);
    ASSERT_EQ(store->stacks.get().size(), 1u);
    const auto running = store->runningCommands();
    EXPECT_EQ(running.count(store->stacks.get()[0].commands.at(0)), 1u);
    EXPECT_EQ(running.count({"devserver " + address, api}), 1u);
    EXPECT_EQ(running.count({"devserver " + address, shop}), 0u) << "in its own folder only";
    EXPECT_EQ(running.count({"devserver  " + address, api}), 0u);
}

} // namespace quaymark

namespace quaymark {

// npm runs the server's own command through a shell: with its script deleted, npm start would
// start nothing, though npm's own words name no file. The server is left running and the script
// named.
TEST_F(RestartEndToEnd, PackageScriptWhoseServerScriptWasDeletedIsLeftRunning) {
    const auto npm = onPath("npm");
    if (!npm) GTEST_SKIP() << "npm is not installed, so npm start cannot be tried here";
    const std::string port = std::to_string(number);
    std::ofstream(std::filesystem::path(shop) / "package.json")
        << R"({"name": "shop", "scripts": {"start": "node server.js )" + port + R"("}})";
    std::ofstream(std::filesystem::path(shop) / "server.js") << kNodeServer;
    test::ListenerProcess job({"start", "--silent"}, shop, *npm);
    const auto row = scanned();
    ASSERT_TRUE(row);
    ASSERT_EQ(row->args, "node server.js " + port);
    ASSERT_NE(row->pid, job.pid()) << "npm leads the job, the server is below it";
    std::filesystem::remove(std::filesystem::path(shop) / "server.js");

    expectRefused(*row, row->pid, "Can't restart shop: its script " + shop + "/server.js no longer exists.");
}

// go run builds the server and runs it as its child from a temporary folder that it removes once
// the server ends: go run is the job, started again in its folder each time, and builds the edits.
TEST_F(RestartEndToEnd, GoRunComesBackAsGoRunWithTheEditsBuilt) {
    const auto go = onPath("go");
    if (!go) GTEST_SKIP() << "go is not installed, so go run cannot be tried here";
    const auto source = [&](const std::string& reply) {
        std::ofstream(std::filesystem::path(shop) / "main.go")
            << "package main\n\nimport (\n\t\"fmt\"\n\t\"net\"\n\t\"os\"\n)\n\n"
               "func main() {\n"
               "\tl, err := net.Listen(\"tcp\", \"127.0.0.1:\"+os.Args[1])\n"
               "\tif err != nil {\n\t\tos.Exit(1)\n\t}\n"
               "\tfmt.Println(os.Args[1])\n"
               "\tfor {\n\t\tc, _ := l.Accept()\n\t\tc.Write([]byte(\""
            << reply << "\"))\n\t\tc.Close()\n\t}\n}\n";
    };
    std::ofstream(std::filesystem::path(shop) / "go.mod") << "module gosrv\n\ngo 1.19\n";
    source("v1");
    test::ListenerProcess job({"run", ".", std::to_string(number)}, shop, *go);
    const auto runsUnderGoRun = [&](const ListeningPort& row) {
        const auto parent = procParentPid(row.pid);
        const auto arguments =
            parent ? argumentsOfCmdline(readProcFile(*parent, "cmdline").value_or("")) : std::nullopt;
        return arguments && arguments->size() == 4 && arguments->front().ends_with("go") &&
               std::vector<std::string>(arguments->begin() + 1, arguments->end()) ==
                   std::vector<std::string>{"run", ".", std::to_string(number)};
    };
    for (const std::string reply : {"v2", "v3"}) {
        const auto row = scanned();
        ASSERT_TRUE(row) << error();
        ASSERT_TRUE(runsUnderGoRun(*row)) << row->args.value_or("");
        source(reply);

        spawn(executor, store->restart(*row));
        executor.settle();
        ASSERT_EQ(error(), "");
        ASSERT_TRUE(test::eventually([&] {
            executor.advance(100ms);
            executor.settle();
            return !isProcessRunning(row->pid) && replyFrom(number) == reply;
        })) << error();
        executor.advance(1s);
        executor.settle();
        EXPECT_EQ(error(), "");
    }
    const auto row = scanned();
    ASSERT_TRUE(row);
    EXPECT_TRUE(runsUnderGoRun(*row)) << row->args.value_or("");
}

} // namespace quaymark
