// The /proc readers: their parsers, a made-up /proc, and equivalence with ps and lsof for live
// processes.
#include "discovery/port_scanner.h"
#include "discovery/proc_readers.h"
#include "discovery/process_tree.h"
#include "discovery/recent_cpu.h"
#include "os/proc_root.h"
#include "support/child_process.h"
#include "support/listener_process.h"
#include "support/proc_text.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace std::string_literals;

namespace quaymark::PortScanner {

namespace {

using test::statLine;

std::string joined(const std::vector<int32_t>& pids) {
    std::string list;
    for (const auto pid : pids)
        list += (list.empty() ? "" : ",") + std::to_string(pid);
    return list;
}

const uint64_t kHz = static_cast<uint64_t>(clockTicksPerSecond());
const int64_t kPageKB = ::sysconf(_SC_PAGESIZE) / 1024;

} // namespace

TEST(ProcParsers, StatLines) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<ProcStat> expected;
    };
    const Case cases[] = {
        {"plain", statLine(123, "node", 456, 7, 3, 5000), ProcStat{"node", 456, 10, 5000, 1, 0, 1}},
        {"name with spaces and parentheses", statLine(123, "a) b (c", 7),
         ProcStat{"a) b (c", 7, 0, 0, 1, 0, 1}},
        {"name with a line break and ESC", statLine(9, "x\n\x1b[2J", 1),
         ProcStat{"x\n\x1b[2J", 1, 0, 0, 1, 0, 1}},
        {"unclosed name", "123 (x", std::nullopt},
        {"cut short", "123 (x) S 1 1 1", std::nullopt},
        {"parent not a number", "123 (x) S y 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 5 1 1\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseProcStat(c.text), c.expected) << c.name;

    EXPECT_EQ(parseProcUptime("350735.47 234388.90\n"), 350735.47);
    EXPECT_EQ(parseProcUptime(""), std::nullopt);

    // The effective one of the real, effective, saved and file-system user IDs.
    EXPECT_EQ(parseProcStatusUid("Name:\tx\nUmask:\t0022\nUid:\t1000\t1001\t1000\t1001\nGid:\t5\t5\t5\t5\n"),
              1001u);
    EXPECT_EQ(parseProcStatusUid("Name:\tx\nGid:\t5\t5\t5\t5\n"), std::nullopt);
    EXPECT_EQ(parseProcStatusUid("Uid:\t1000\n"), std::nullopt);
}

TEST(ProcParsers, CommandLines) {
    struct Case {
        std::string cmdline;
        std::string expected;
    };
    const Case cases[] = {
        {"node\0server.js\0--port=3000\0"s, "node server.js --port=3000"},
        {"a\0\0b\0"s, "a  b"},                                     // an empty argument keeps its space
        {"nginx: master process\0\0\0"s, "nginx: master process"}, // a rewritten title's padding
        {"title without end"s, "title without end"},
        {"caf\xc3\xa9\0\xff\0"s, "caf\u00e9 \ufffd"},
        {""s, "[kworker/0:1]"}, // kernel thread or zombie
    };
    for (const auto& c : cases)
        EXPECT_EQ(commandLineFromProc(c.cmdline, "kworker/0:1"), c.expected) << c.expected;
}

TEST(ProcReaders, AMadeUpProc) {
    test::TempDir root;
    root.write("uptime", "1000.50 10.00\n");
    // Started 400 s after boot, 30 s of CPU: 600 s old, 5.0 % over its life.
    root.write("42/stat", statLine(42, "node", 7, 2000, 1000, 400 * kHz, 300));
    root.write("42/cmdline", "node\0srv.js\0"s);
    std::filesystem::create_directory_symlink("/srv/shop (deleted)", root / "42" / "cwd");
    // Parent 7: unreadable folder, no command line (ended while being read).
    root.write("7/stat", statLine(7, "bash", 1));
    root.write("self/stat", "not a process");
    ScopedProcRoot scoped(root.path().string());

    const DetailsMap details = procProcessDetails({42, 7, 99});
    ASSERT_EQ(details.size(), 1u);
    const ProcessDetails& d = details.at(42);
    EXPECT_EQ(d.ppid, 7);
    EXPECT_NEAR(d.uptime, 600.5, 1e-9);
    EXPECT_EQ(d.args, "node srv.js");
    EXPECT_DOUBLE_EQ(d.cpu, 5.0);
    EXPECT_EQ(d.memoryKB, 300 * kPageKB);
    EXPECT_EQ(fetchProcessDetails("42,x,7"), details);

    EXPECT_EQ(procWorkingDirectories({42, 7, 99}), (std::map<int32_t, std::string>{{42, "/srv/shop"}}));
    EXPECT_EQ(readProcessTree(), (ProcessTree{{42, {7, "node"}}, {7, {1, "bash"}}}));
    // The scan's tree: only what the ancestries of its processes walk.
    EXPECT_EQ(procProcessTree({42}), readProcessTree());
    EXPECT_EQ(procProcessTree({7, 99}), (ProcessTree{{7, {1, "bash"}}}));

    const auto readings = readProcProcesses({42});
    EXPECT_EQ(readings.at(42).startedAt, bootTime(1000.5) + std::chrono::seconds(400));
}

TEST(ProcReaders, BootTimeHoldsStillWhileTheClocksAgree) {
    // The clocks move on together between readings: a start time derived from it stays put.
    const double uptime = *parseProcUptime(*readProcRootFile("uptime"));
    const Date boot = bootTime(uptime);
    EXPECT_EQ(bootTime(uptime + 0.4), boot);
    EXPECT_EQ(bootTime(uptime - 0.4), boot);
    // The wall clock was set (or the uptime jumped): taken anew.
    const Date reset = bootTime(uptime + 30);
    EXPECT_NEAR(std::chrono::duration<double>(boot - reset).count(), 30, 1);
}

TEST(ProcReaders, LifetimeCpuAsTheListingFiguresIt) {
    // Whole seconds of age, tenths of a percent cut.
    EXPECT_DOUBLE_EQ(lifetimeCpu(1 * kHz, 0, 3.99), 33.3);
    EXPECT_DOUBLE_EQ(lifetimeCpu(3 * kHz, 10 * kHz, 10.9), 0); // under a second old
    EXPECT_DOUBLE_EQ(lifetimeCpu(4 * kHz, 0, 2), 200);         // two cores
}

TEST(ProcReaders, FullCommandNames) {
    test::TempDir root;
    root.write("uptime", "1000 1\n");
    const auto add = [&](int32_t pid, const std::string& comm, const std::string& exe,
                         const std::string& argv0, std::vector<std::string> rest = {"--flag"}) {
        root.write(std::to_string(pid) + "/stat", statLine(pid, comm, 1));
        std::string cmdline = argv0 + '\0';
        for (const auto& argument : rest)
            cmdline += argument + '\0';
        root.write(std::to_string(pid) + "/cmdline", cmdline);
        if (!exe.empty()) std::filesystem::create_symlink(exe, root / std::to_string(pid) / "exe");
    };
    add(1, "meilisearch-amd", "/opt/meilisearch-amd64", "meilisearch-amd64");
    add(2, "my-super-long-d", "/usr/bin/python3.11", "/home/u/bin/my-super-long-dev-server");
    add(3, "my-super-long-d", "/opt/my-super-long-d (deleted)", "x"); // exactly the cut name
    add(4, "node", "/usr/bin/node-20-long-name", "node");             // not cut
    add(5, "abcdefghijklmno", "/usr/bin/other-name-entirely", "zzz");
    add(6, "web-server-prod", "/srv/web-server-production (deleted)", "w");
    // Scripts that their "#!" line started: the kernel names them, the interpreter runs them.
    add(7, "jupyter-noteboo", "/usr/bin/python3.11", "/usr/bin/python3",
        {"/usr/bin/jupyter-notebook", "--x"});
    add(8, "my-long-script-", "/usr/bin/python3.11", "python3", {"-u", "./my-long-script-server.py"});
    add(9, "my-long-script-", "/usr/bin/dash", "/bin/sh",
        {"/srv/my-long-script-run", "/srv/my-long-script-b"});
    add(10, "worker-pool-thr", "/usr/bin/app", "/usr/bin/app", {"/etc/worker-pool-thread.conf"});
    add(11, "my-long-script-", "/usr/bin/perl", "perl5.36", {"--", "/srv/my-long-script-"}); // cut already
    ScopedProcRoot scoped(root.path().string());

    struct Case {
        int32_t pid;
        std::string command;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {1, "meilisearch-amd", "meilisearch-amd64"},
        {2, "my-super-long-d", "my-super-long-dev-server"}, // argv[0] when the executable does not fit
        {3, "my-super-long-d", std::nullopt},
        {4, "node", std::nullopt},
        {5, "abcdefghijklmno", std::nullopt},
        {6, "web-server-prod", "web-server-production"},
        {7, "jupyter-noteboo", "jupyter-notebook"},
        {8, "my-long-script-", "my-long-script-server.py"}, // the interpreter's option skipped
        {9, "my-long-script-", "my-long-script-run"},       // the first that fits
        {10, "worker-pool-thr", std::nullopt},              // argv[0] runs no scripts
        {11, "my-long-script-", std::nullopt},
        {1, "other-name-of15", std::nullopt}, // the listing's name is not this process's
        {99, "meilisearch-amd", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fullCommandName(c.pid, c.command), c.expected) << c.pid << " " << c.command;
}

TEST(RecentCpu, ShareSinceThePreviousReading) {
    RecentCpu cpu;
    EXPECT_DOUBLE_EQ(cpu.share(10, 500, 100, 20.0, 74.0), 74.0); // first reading: lifetime
    EXPECT_DOUBLE_EQ(cpu.share(10, 500, 100 + kHz / 2, 22.0, 70.0), 25.0);
    EXPECT_DOUBLE_EQ(cpu.share(10, 500, 100 + kHz / 2, 24.0, 60.0), 0.0); // idle since
    EXPECT_DOUBLE_EQ(cpu.share(10, 500, 100 + kHz, 24.05, 60.0), 0.0);    // too soon: figure stands
    EXPECT_DOUBLE_EQ(cpu.share(10, 500, 100 + kHz, 26.0, 60.0), 25.0);    // over the longer window
    EXPECT_DOUBLE_EQ(cpu.share(10, 900, 100, 27.0, 3.0), 3.0);            // PID reused: afresh
    EXPECT_DOUBLE_EQ(cpu.share(11, 1, 5 * kHz, 27.0, 12.0), 12.0);
    cpu.forgetOlderThan(80.0, 60.0);
    EXPECT_EQ(cpu.size(), 2u);
    cpu.forgetOlderThan(88.0, 60.0);
    EXPECT_EQ(cpu.size(), 0u);
    EXPECT_DOUBLE_EQ(cpu.share(11, 1, 6 * kHz, 89.0, 12.0), 12.0);
}

TEST(ProcReadersOnThisMachine, GiveWhatPsAndLsofGive) {
    test::TempDir dir;
    const auto here = dir / "project";
    const auto gone = dir / "removed";
    std::filesystem::create_directories(here);
    std::filesystem::create_directories(gone);
    test::ListenerProcess plain({"127.0.0.1:0"}, here);
    test::ListenerProcess removed({"127.0.0.1:0"}, gone);
    std::filesystem::remove(gone);
    test::ListenerProcess words({"--label=caf\u00e9  \u00fcber two", "--label=", "127.0.0.1:0"}, here);
    test::ListenerProcess ended({"127.0.0.1:0"}, here);
    ::kill(ended.pid(), SIGKILL);
    ended.waitForExit();
    // A process a few milliseconds old has a CPU share (time used over age) that moves by whole
    // percents between two readings, and more where its age is counted in whole seconds: let the
    // listeners age first, longer than a busy machine or a sanitizer's start needs.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const std::vector<int32_t> pids{plain.pid(), removed.pid(), words.pid(), ended.pid(), getpid()};

    // ps reads before and after: /proc's reading, taken between, lies between the two. A young
    // process's CPU share (time used over age) and age move between readings, more so under load.
    const DetailsMap psBefore = psProcessDetails(joined(pids));
    const DetailsMap fromProc = procProcessDetails(pids);
    const DetailsMap psAfter = psProcessDetails(joined(pids));
    ASSERT_EQ(fromProc.size(), 4u);
    ASSERT_EQ(psBefore.size(), fromProc.size());
    ASSERT_EQ(psAfter.size(), fromProc.size());
    const auto between = [](double value, double a, double b, double slack) {
        return value >= std::min(a, b) - slack && value <= std::max(a, b) + slack;
    };
    for (const auto& [pid, before] : psBefore) {
        const ProcessDetails& proc = fromProc.at(pid);
        const ProcessDetails& after = psAfter.at(pid);
        EXPECT_EQ(proc.ppid, before.ppid) << pid;
        EXPECT_EQ(proc.args, before.args) << pid;
        EXPECT_PRED4(between, proc.uptime, before.uptime, after.uptime, 1.5) << pid;
        // This test's own process keeps allocating and running between the readings.
        if (pid != getpid()) {
            // The kernel's per-thread counts of resident pages reach the totals 64 pages at a time,
            // and a sanitizer's runtime adds a thread: two threads' worth either way.
            EXPECT_PRED4(between, proc.memoryKB, before.memoryKB, after.memoryKB, 2 * 64 * 4) << pid;
            EXPECT_PRED4(between, proc.cpu, before.cpu, after.cpu, 1.0) << pid;
        }
    }
    EXPECT_TRUE(
        fromProc.at(words.pid()).args.ends_with("--label=caf\u00e9  \u00fcber two --label= 127.0.0.1:0"));

    EXPECT_EQ(procWorkingDirectories(pids), lsofWorkingDirectories(joined(pids)));
    EXPECT_EQ(procWorkingDirectories({removed.pid()}).at(removed.pid()), gone.string());

    const ProcessTree procTree = procProcessTree();
    const ProcessTree psTree = psProcessTree();
    for (const auto pid : pids) {
        EXPECT_EQ(procTree.count(pid), psTree.count(pid)) << pid;
        if (procTree.count(pid)) {
            EXPECT_EQ(procTree.at(pid), psTree.at(pid)) << pid;
        }
    }
}

TEST(ProcReadersOnThisMachine, ALongNamedExecutableKeepsItsName) {
    test::TempDir dir;
    const auto program = dir / "my-super-long-dev-server";
    std::filesystem::copy_file(QUAYMARK_OUT_DIR "/test_listener", program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    test::ListenerProcess server({"127.0.0.1:0"}, dir.path(), program);
    const auto ports = scan();
    const auto found =
        std::find_if(ports.begin(), ports.end(), [&](auto& p) { return p.pid == server.pid(); });
    ASSERT_NE(found, ports.end());
    EXPECT_EQ(found->command, "my-super-long-dev-server");
}

// A script that its "#!" line starts: the kernel names it, cut, and its interpreter runs it.
TEST(ProcReadersOnThisMachine, ALongNamedScriptKeepsItsName) {
    const std::filesystem::path python = "/usr/bin/python3";
    if (!std::filesystem::exists(python)) GTEST_SKIP() << "no " << python;
    test::TempDir dir;
    const std::string program = "import signal, socket\n"
                                "s = socket.socket()\n"
                                "s.bind(('127.0.0.1', 0))\n"
                                "s.listen()\n"
                                "print(s.getsockname()[1], flush=True)\n"
                                "signal.pause()\n";
    const auto script = dir.write("my-long-named-python-server", "#!" + python.string() + "\n" + program);
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    test::ListenerProcess server({}, dir.path(), script);
    const auto ports = scan();
    const auto found =
        std::find_if(ports.begin(), ports.end(), [&](auto& p) { return p.pid == server.pid(); });
    ASSERT_NE(found, ports.end());
    EXPECT_EQ(found->command, "my-long-named-python-server");
}

TEST(ProcReadersOnThisMachine, BusyThenIdleDropsToNearZero) {
    // The child spins, says so, sleeps a little and says so again; the readings come between.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // Spins until it has used a second of CPU, however busy the machine is, so that the first
    // reading (the lifetime figure) shows the share it got; the sleep leaves the second reading a
    // window long enough to be taken however late the first one comes.
    const std::string script =
        "t=$(getconf CLK_TCK); while read -ra f < /proc/$BASHPID/stat; (( f[13] + f[14] < t )); do :; done; "
        "echo busy >&" +
        std::to_string(fds[1]) + "; sleep 2; echo idle >&" + std::to_string(fds[1]) + "; exec sleep 100";
    const pid_t child = test::spawnChild("/bin/bash", {"bash", "-c", script}, test::currentEnvironment());
    ::close(fds[1]);
    const auto waitFor = [&] {
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') {
        }
    };
    const auto readShare = [&](RecentCpu& cpu) {
        const auto readings = readProcProcesses({child});
        const auto& r = readings.at(child);
        return cpu.share(child, r.stat.startTicks, r.stat.cpuTicks, r.at, r.details.cpu);
    };
    RecentCpu cpu;
    waitFor();
    const double busy = readShare(cpu);
    waitFor();
    const double idle = readShare(cpu);
    ::kill(child, SIGKILL);
    test::waitChild(child);
    ::close(fds[0]);
    EXPECT_GT(busy, 10.0);
    EXPECT_LT(idle, 5.0);
}

} // namespace quaymark::PortScanner
