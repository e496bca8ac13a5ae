#include "cli/command_line.h"
#include "cli/kill_port.h"
#include "discovery/proc_readers.h"
#include "os/pidfd.h"
#include "os/proc_root.h"
#include "os/tool_paths.h"
#include "support/fake_scan_tools.h"
#include "support/listener_process.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <linux/sched.h>
#include <optional>
#include <pwd.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>

extern char** environ;

using namespace std::string_literals;

namespace quaymark {

namespace {

struct Printed {
    int32_t status;
    std::string out;
    std::string err;
};

Printed kill(int64_t port) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int32_t status = killPort(port);
    std::string out = ::testing::internal::GetCapturedStdout();
    return {status, std::move(out), ::testing::internal::GetCapturedStderr()};
}

// A PID far above any pid_max: signalling it fails with "No such process".
constexpr const char* kGonePid = "2147483000";

} // namespace

TEST(KillPort, ServicesAndContainersGetHintsNotSignals) {
    test::FakeScanTools fake(
        {"p4000\ncredis-server\nn127.0.0.1:6379\n"
         "p4001\ncagentd\nn127.0.0.1:7000\n"
         "p4002\ncdocker-proxy\nn*:5432\n"
         "p4003\ncOrbStack Helper\nn*:8080\n",
         "", "4000 1 00:05 0 1 redis-server\n4001 4100 00:05 0 1 agentd\n",
         "PID\tStatus\tLabel\n4000\t0\thomebrew.mxcl.redis\n4100\t0\tcom.example.agent\n",
         "db\tpostgres:16\t0.0.0.0:5432->5432/tcp\n"});
    const std::string uid = std::to_string(getuid());
    struct Case {
        int64_t port;
        std::string line;
    };
    for (const auto& c : std::vector<Case>{
             {6379,
              "redis-server on :6379 is a launchd service \u2014 stop it with: brew services stop redis\n"},
             {7000, "agentd on :7000 is a launchd service \u2014 stop it with: launchctl bootout gui/" + uid +
                        "/com.example.agent\n"},
             {5432, "docker-proxy on :5432 is Docker's port proxy \u2014 stop the container with: docker "
                    "stop db\n"},
             {8080,
              "OrbStack Helper on :8080 is Docker's port proxy \u2014 stop the container with: docker ps, "
              "then docker stop <container>\n"},
         }) {
        const Printed p = kill(c.port);
        EXPECT_EQ(p.status, 1) << c.port;
        EXPECT_EQ(p.out, c.line);
        EXPECT_EQ(p.err, "");
    }
}

// Units read from the processes' cgroups: systemctl (or brew) is the way to stop them, never a
// signal that systemd may answer with a restart. An application scope is a plain process.
TEST(KillPort, SystemdUnitsGetSystemctlHints) {
    test::FakeScanTools fake({"p4000\ncpostgres\nn127.0.0.1:5432\n"
                              "p4001\ncapi\nn*:7000\n"
                              "p4002\ncredis-server\nn127.0.0.1:6379\n"
                              "p" +
                              std::string(kGonePid) + "\ncnode\nn*:3000\n"});
    const std::string uid = std::to_string(getuid());
    const std::string user = "0::/user.slice/user-" + uid + ".slice/user@" + uid + ".service/app.slice/";
    test::TempDir proc;
    proc.write("4000/cgroup", "0::/system.slice/postgresql@16-main.service\n");
    proc.write("4001/cgroup", user + "api.service\n");
    proc.write("4002/cgroup", user + "homebrew.redis.service\n");
    proc.write(std::string(kGonePid) + "/cgroup", user + "app-gnome-code-4242.scope\n");
    ScopedProcRoot root(proc.path().string());
    const std::string sudo = getuid() == 0 ? "" : "sudo ";
    struct Case {
        int64_t port;
        std::string out;
        int32_t status = 1;
    };
    for (const auto& c : std::vector<Case>{
             {5432, "postgres on :5432 is a systemd service \u2014 stop it with: " + sudo +
                        "systemctl stop postgresql@16-main.service\n"},
             {7000,
              "api on :7000 is a systemd service \u2014 stop it with: systemctl --user stop api.service\n"},
             {6379,
              "redis-server on :6379 is a systemd service \u2014 stop it with: brew services stop redis\n"},
             // Signalled as a plain process, had it not exited already.
             {3000, "node (PID " + std::string(kGonePid) + ") on :3000 had already exited.\n", 0},
         }) {
        const Printed p = kill(c.port);
        EXPECT_EQ(p.status, c.status) << c.port;
        EXPECT_EQ(p.out, c.out);
        EXPECT_EQ(p.err, "");
    }
}

TEST(KillPort, EveryMatchIsHandledAndAnyFailureCounts) {
    test::FakeScanTools fake(
        {"p4000\ncredis-server\nn*:3000\np" + std::string(kGonePid) + "\ncnode\nn*:3000\n", "",
         "4000 1 00:05 0 1 redis-server\n", "PID\tStatus\tLabel\n4000\t0\thomebrew.mxcl.redis\n"});
    const Printed p = kill(3000);
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.out,
              "redis-server on :3000 is a launchd service \u2014 stop it with: brew services stop redis\n"
              "node (PID " +
                  std::string(kGonePid) + ") on :3000 had already exited.\n");
    EXPECT_EQ(p.err, "");
}

TEST(KillPort, ArtisanParentThenItsWorker) {
    test::ListenerProcess parent({"--label=php artisan serve", "127.0.0.1:0"});
    test::ListenerProcess worker({"127.0.0.1:0"});
    const std::string p = std::to_string(parent.pid()), w = std::to_string(worker.pid());
    test::FakeScanTools fake(
        {"p" + w + "\ncphp\nn127.0.0.1:8000\n", "",
         w + " " + p + " 00:05 0 1 php -S 127.0.0.1:8000\n" + p + " 1 00:09 0 1 php artisan serve\n"});
    const Printed printed = kill(8000);
    EXPECT_EQ(printed.status, 0);
    EXPECT_EQ(printed.out, "Stopped php (PID " + p + ") on :8000.\n");
    EXPECT_EQ(printed.err, "");
    for (auto* process : {&parent, &worker}) {
        const int status = process->waitForExit();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    }
}

TEST(KillPort, AListenerIgnoringTermIsReportedStillRunning) {
    test::ListenerProcess stubborn({"--ignore-term", "127.0.0.1:0"});
    const std::string pid = std::to_string(stubborn.pid()), port = std::to_string(stubborn.ports()[0]);
    test::FakeScanTools fake({"p" + pid + "\ncnode\nn127.0.0.1:" + port + "\n"});
    const Printed p = kill(stubborn.ports()[0]);
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(p.err, "node (PID " + pid + ") didn't stop within 2 seconds.\n");
    EXPECT_EQ(::kill(stubborn.pid(), 0), 0);
}

// lsof shows processes of one command on one port as one (the lowest PID); stopping that one
// leaves the port open while the other listens, and the answer says so. Real lsof and ps.
TEST(KillPort, AnotherProcessOnTheSamePortIsNamed) {
    test::ListenerProcess first({"--reuse-port", "127.0.0.1:0"});
    const int port = first.ports()[0];
    test::ListenerProcess second({"--reuse-port", "127.0.0.1:" + std::to_string(port)});
    const pid_t stopped = std::min(first.pid(), second.pid()), left = std::max(first.pid(), second.pid());
    const Printed p = kill(port);
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.out, "Stopped test_listener (PID " + std::to_string(stopped) +
                         ") on :" + std::to_string(port) + ".\n");
    EXPECT_EQ(p.err, "Port " + std::to_string(port) + " is still in use by test_listener (PID " +
                         std::to_string(left) + ").\n");
    EXPECT_EQ(::kill(left, 0), 0);
}

// A reloader's parent takes its child down on SIGTERM: the child, gone by its turn or ended by
// its own signal, was stopped all the same, and the port ends free.
TEST(KillPort, AParentThatTakesItsChildDownLeavesBothStopped) {
    test::ListenerProcess parent({"--fork=worker", "127.0.0.1:0"});
    const int port = parent.ports()[0];
    const std::vector<pid_t> children = parent.children();
    ASSERT_EQ(children.size(), 1u);
    const std::string on = ") on :" + std::to_string(port) + ".\n";
    const std::string first = "Stopped test_listener (PID " + std::to_string(parent.pid()) + on;
    const std::string second = "Stopped worker (PID " + std::to_string(children[0]) + on;
    const Printed p = kill(port);
    EXPECT_EQ(p.status, 0);
    // In the scan's order: by PID.
    EXPECT_EQ(p.out, parent.pid() < children[0] ? first + second : second + first);
    EXPECT_EQ(p.err, "");
}

// A pre-forked server's workers hold its socket and outlive it: all of them are stopped with it.
TEST(KillPort, APreForkedServerStopsWithAllItsWorkers) {
    test::ListenerProcess server({"--workers=3", "127.0.0.1:0"});
    const int port = server.ports()[0];
    const std::vector<pid_t> workers = server.children();
    ASSERT_EQ(workers.size(), 3u);
    const std::vector<UniqueFd> watched = server.heldWithChildren();
    // The lowest PID names the row.
    const pid_t named = std::min(server.pid(), *std::min_element(workers.begin(), workers.end()));
    const Printed p = kill(port);
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.out, "Stopped test_listener (PID " + std::to_string(named) +
                         " and 3 workers) on :" + std::to_string(port) + ".\n");
    EXPECT_EQ(p.err, "");
    for (const UniqueFd& process : watched)
        EXPECT_TRUE(pidfdExitsWithin(process, std::chrono::milliseconds(0)));
}

namespace {

// Starts a process that waits for signals under the PID, which must be free; -1 where a PID
// cannot be chosen (it takes CAP_SYS_ADMIN) or another process took it first.
pid_t startUnderPid(pid_t pid) {
    clone_args arguments{};
    arguments.exit_signal = SIGCHLD;
    arguments.set_tid = reinterpret_cast<uint64_t>(&pid);
    arguments.set_tid_size = 1;
    const long child = ::syscall(SYS_clone3, &arguments, sizeof arguments);
    if (child == 0)
        for (;;)
            ::pause();
    return child > 0 ? static_cast<pid_t>(child) : -1;
}

// The clock that process start times are counted in: ticks since boot.
uint64_t bootTicks() {
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<uint64_t>((static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9) *
                                 clockTicksPerSecond());
}

} // namespace

// The listed process ends and its PID goes to another between the scan and the signal: that one
// is never signalled. Taken over before the hold, the PID runs a process that started after the
// one the scan read; after the hold, the hold still names the process that ended.
TEST(KillPort, SignalsOnlyTheProcessItListed) {
    for (const bool beforeHold : {true, false}) {
        test::ListenerProcess listed({"127.0.0.1:0"});
        const pid_t pid = listed.pid();
        const std::string port = std::to_string(listed.ports()[0]);
        PortScanner::ProcStats stats;
        const ProcStat* started = stats.of(pid);
        ASSERT_TRUE(started);
        const uint64_t startTicks = started->startTicks;
        pid_t impostor = -1;
        KillSteps steps;
        (beforeHold ? steps.afterScan : steps.afterHold) = [&] {
            ::kill(pid, SIGKILL);
            listed.waitForExit();
            // As any process that takes over a PID, it starts in a later clock tick.
            while (bootTicks() <= startTicks)
                std::this_thread::yield();
            impostor = startUnderPid(pid);
        };
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int32_t status = killPort(listed.ports()[0], steps);
        const std::string out = ::testing::internal::GetCapturedStdout();
        const std::string err = ::testing::internal::GetCapturedStderr();
        if (impostor < 0) GTEST_SKIP() << "a process can't be started under a chosen PID here";
        EXPECT_EQ(::waitpid(impostor, nullptr, WNOHANG), 0) << beforeHold << ": the impostor was signalled";
        ::kill(impostor, SIGKILL);
        ::waitpid(impostor, nullptr, 0);
        const std::string listedName = "test_listener (PID " + std::to_string(pid) + ")";
        EXPECT_EQ(status, 0);
        EXPECT_EQ(out, beforeHold ? listedName + " on :" + port + " had already exited.\n"
                                  : "Stopped " + listedName + " on :" + port + ".\n");
        EXPECT_EQ(err, "");
    }
}

// A process of our own made non-dumpable hides its descriptors from us (root still reads them,
// so as root both run as nobody): the port is in use, not free.
TEST(KillPort, AListenerThatCantBeInspectedIsNotNothing) {
    const bool root = ::geteuid() == 0;
    const std::string runuser = "/usr/sbin/runuser", berthctl = QUAYMARK_OUT_DIR "/berthctl";
    const std::vector<std::string> listen = {"--undumpable", "127.0.0.1:0"};
    std::optional<test::ListenerProcess> listener;
    std::string uid = std::to_string(::geteuid());
    if (root) {
        std::vector<std::string> asNobody = {"-u", "nobody", "--", QUAYMARK_OUT_DIR "/test_listener"};
        asNobody.insert(asNobody.end(), listen.begin(), listen.end());
        listener.emplace(asNobody, std::filesystem::path(), runuser);
        uid = std::to_string(getpwnam("nobody")->pw_uid);
    } else {
        listener.emplace(listen);
    }
    const std::string port = std::to_string(listener->ports()[0]);
    const test::ProgramResult p =
        root ? test::runProgram(runuser, {"-u", "nobody", "--", berthctl, "kill", port})
             : test::runProgram(berthctl, {"kill", port});
    EXPECT_EQ(p.exitStatus, 1);
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(p.err, "Port " + port + " is in use by a process that can't be inspected (UID " + uid +
                         ") \u2014 stop it with: sudo berthctl kill " + port + "\n");
}

// A normal user's lsof sees no other user's processes; the kernel's socket table names the owner.
TEST(KillPort, AListenerOfAnotherUserIsNotNothing) {
    test::FakeScanTools fake({""});
    test::TempDir proc;
    const std::string own = std::to_string(getuid());
    const std::string header =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
        "timeout inode\n";
    const std::string self = std::to_string(getpid());
    proc.write(self + "/net/tcp", header +
                                      "   0: 0100007F:1F90 00000000:0000 0A 00000000:00000000 00:00000000 "
                                      "00000000  4242        0 1001 1 0 100 0 0 10 0\n"
                                      "   1: 0100007F:1F91 0100007F:9C40 01 00000000:00000000 00:00000000 "
                                      "00000000  4242        0 1002 1 0 20 4 30 10 -1\n");
    proc.write(self + "/net/tcp6", header +
                                       "   0: 00000000000000000000000000000000:1F92 "
                                       "00000000000000000000000000000000:0000 0A 00000000:00000000 "
                                       "00:00000000 00000000  " +
                                       own + "        0 1003 1 0 100 0 0 10 0\n");
    ScopedProcRoot root(proc.path().string());
    struct Case {
        int64_t port;
        std::string err;
    };
    // Root sees every process of its namespace: a socket none of them holds is beyond sudo too.
    const bool asRoot = geteuid() == 0;
    const std::string noProcess = ", such as the kernel's own \u2014 berthctl can't stop it\n";
    for (const auto& c : std::vector<Case>{
             {8080, asRoot
                        ? "Port 8080 is in use by a socket no process holds (UID 4242)" + noProcess
                        : "Port 8080 is in use by a process of another user (UID 4242) \u2014 stop it with: "
                          "sudo berthctl kill 8080\n"},
             {8081, "Nothing is listening on :8081.\n"}, // connected, not listening
             // Our own, and the scan saw nothing: its holder can't be looked into.
             {8082, asRoot ? "Port 8082 is in use by a socket no process holds (UID 0)" + noProcess
                           : "Port 8082 is in use by a process that can't be inspected (UID " + own +
                                 ") \u2014 stop it with: sudo berthctl kill 8082\n"},
             {8083, "Nothing is listening on :8083.\n"},
         }) {
        const Printed p = kill(c.port);
        EXPECT_EQ(p.status, 1) << c.port;
        EXPECT_EQ(p.err, c.err);
    }
}

TEST(KillPort, AListenerOfAnotherUserForReal) {
    if (getuid() != 0) GTEST_SKIP() << "needs root to start a listener as another user";
    const int port = test::freeLoopbackPort();
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    const std::string runuser = "/usr/sbin/runuser";
    std::vector<std::string> arguments = {runuser,
                                          "-u",
                                          "nobody",
                                          "--",
                                          QUAYMARK_OUT_DIR "/test_listener",
                                          "127.0.0.1:" + std::to_string(port)};
    std::vector<char*> argv;
    for (auto& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t group = -1;
    ASSERT_EQ(posix_spawn(&group, runuser.c_str(), nullptr, &attributes, argv.data(), environ), 0);
    posix_spawnattr_destroy(&attributes);
    // Asked by a normal user (another one), whose scan may not look into nobody's processes.
    test::ProgramResult p;
    for (int i = 0; i < 500; ++i) {
        p = test::runProgram("/usr/sbin/runuser", {"-u", "daemon", "--", QUAYMARK_OUT_DIR "/berthctl", "kill",
                                                   std::to_string(port)});
        if (p.err.find("another user") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(-group, SIGKILL);
    ::waitpid(group, nullptr, 0);
    const std::string nobody = std::to_string(getpwnam("nobody")->pw_uid);
    EXPECT_EQ(p.exitStatus, 1);
    EXPECT_EQ(p.err, "Port " + std::to_string(port) + " is in use by a process of another user (UID " +
                         nobody + ") \u2014 stop it with: sudo berthctl kill " + std::to_string(port) + "\n");
}

// Inside a PID namespace of its own, a listener outside it is beyond every signal sent from
// there, sudo's as well: the advice says where it can be stopped.
TEST(KillPort, AListenerOutsideThisPidNamespaceIsNotLeftToSudo) {
    if (getuid() != 0) GTEST_SKIP() << "needs root to make a PID namespace";
    const std::string unshare = "/usr/bin/unshare";
    const std::vector<std::string> namespaced = {"--pid", "--fork", "--mount-proc"};
    std::vector<std::string> probe = namespaced;
    probe.push_back("/bin/true");
    if (test::runProgram(unshare, probe).exitStatus != 0)
        GTEST_SKIP() << "this system does not let root make a PID namespace (unshare --pid failed)";
    test::ListenerProcess listener({"127.0.0.1:0"});
    const std::string port = std::to_string(listener.ports()[0]);
    std::vector<std::string> kill = namespaced;
    kill.insert(kill.end(), {QUAYMARK_OUT_DIR "/berthctl", "kill", port});
    const test::ProgramResult p = test::runProgram(unshare, kill);
    EXPECT_EQ(p.exitStatus, 1);
    EXPECT_EQ(p.err, "Port " + port +
                         " is in use by a process outside this PID namespace (UID 0) \u2014 stop it from the "
                         "namespace it runs in; sudo can't reach it from here\n");
    EXPECT_EQ(::kill(listener.pid(), 0), 0) << "the listener was stopped";
}

TEST(KillPortAndPorts, WithoutLsofSayWhatToInstall) {
    test::FakeScanTools fake({""});
    ToolPaths paths = toolPaths();
    paths.lsof = {fake.tools.missing("lsof")};
    setToolPaths(paths);
    const std::string message =
        "Couldn't find lsof \u2014 install the lsof package to see what listens on ports.\n";
    for (auto command : {+[] { return listPorts(false); }, +[] { return killPort(3000); }}) {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(command(), 1);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), message);
    }
}

// An lsof that never answers is an error, never an empty list: "nothing is listening" would be
// a guess.
TEST(KillPortAndPorts, AHungLsofIsAnError) {
    test::FakeScanTools fake({""});
    ToolPaths paths = toolPaths();
    paths.lsof = {fake.tools.add("hung-lsof", "exec sleep 600")};
    setToolPaths(paths);
    for (auto command : {+[] { return listPorts(false); }, +[] { return killPort(3000); }}) {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(command(), 1);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "lsof did not answer within 5 seconds.\n");
    }
}

TEST(KillPortDeathTest, NeverSignalsPidZeroOrOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a process group of its own, so a faulty kill(0) could only end the child itself.
    EXPECT_EXIT(
        {
            ::setpgid(0, 0);
            test::FakeScanTools fake({"p0\ncnode\nn*:3000\np1\ncinit\nn*:3000\n"});
            std::exit(killPort(3000));
        },
        ::testing::ExitedWithCode(1),
        "Couldn't stop node \\(PID 0\\): Operation not permitted\\.\nCouldn't stop init \\(PID 1\\): "
        "Operation not "
        "permitted\\.");
}

TEST(KillPort, OutsideTextInMessagesIsEscaped) {
    test::FakeScanTools fake(
        {"p"s + kGonePid + "\ncev\u202Eil\nn127.0.0.1:3000\np4002\ncdocker-proxy\nn*:5432\n", "", "", "",
         "d\x1b[2Jb\tpg\t0.0.0.0:5432->5432/tcp\n"});
    const Printed gone = kill(3000);
    EXPECT_EQ(gone.out, "ev\\u202Eil (PID "s + kGonePid + ") on :3000 had already exited.\n");
    const Printed proxy = kill(5432);
    EXPECT_EQ(
        proxy.out,
        "docker-proxy on :5432 is Docker's port proxy \u2014 stop the container with: docker stop d^[[2Jb\n");
}

} // namespace quaymark
