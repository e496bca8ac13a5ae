#include "discovery/path_text.h"
#include "discovery/port_scanner.h"
#include "discovery/report_name.h"
#include "os/proc_root.h"
#include "os/tool_paths.h"
#include "os/user_folders.h"
#include "support/fake_scan_tools.h"
#include "support/listener_process.h"
#include "support/patience.h"
#include "support/proc_text.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <pwd.h>
#include <sys/inotify.h>
#include <tuple>
#include <unistd.h>

namespace quaymark::PortScanner {

namespace {

using Calls = std::vector<std::vector<std::string>>;

const std::vector<std::string> kListenerArgs = {"-nP", "+c", "0", "-iTCP", "-sTCP:LISTEN", "-Fpcdn"};

// The files opened in the folders (each a watch, numbered from 1 in the order given) of a
// made-up /proc while `run` scans it, in the order opened.
std::vector<std::pair<int, std::string>> filesOpened(const test::TempDir& root,
                                                     const std::vector<std::string>& folders,
                                                     const std::function<void()>& run) {
    std::vector<std::pair<int, std::string>> opened;
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(watch, 0);
    for (const auto& folder : folders)
        EXPECT_GE(::inotify_add_watch(watch, (root / folder).c_str(), IN_OPEN), 0);
    {
        ScopedProcRoot scoped(root.path().string());
        run();
    }
    alignas(inotify_event) char events[8192];
    for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;)
        for (char* at = events; at < events + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->len > 0 && !(event->mask & IN_ISDIR)) opened.emplace_back(event->wd, event->name);
            at += sizeof(inotify_event) + event->len;
        }
    ::close(watch);
    return opened;
}

} // namespace

TEST(PortScan, NothingListeningRunsNothingElse) {
    test::FakeScanTools fake({"", "", "", "PID\tStatus\tLabel\n", "x\ty\t:1->1/tcp\n"});
    auto& tools = fake.tools;
    EXPECT_TRUE(scan().empty());
    EXPECT_EQ(tools.calls("lsof"), Calls{kListenerArgs});
    EXPECT_TRUE(tools.calls("ps").empty());
    EXPECT_TRUE(tools.calls("launchctl").empty());
    EXPECT_TRUE(tools.calls("docker").empty());
}

TEST(PortScan, ArtisanWorkerIsShownAsItsParent) {
    // PIDs no process can have, so nothing is known of them ahead of ps.
    test::FakeScanTools fake(
        {"p2147480600\ncnode\nn*:3000\np2147480501\ncphp\nn127.0.0.1:8000\n",
         "p2147480600\nn/srv/api (deleted)\np2147480501\nn/srv/shop/public\n"
         "p2147480500\nn/srv/shop\n",
         "  2147480501   2147480500    00:10  3.5  900 php -S 127.0.0.1:8000 server.php\n"
         "  2147480600     1    01:00  0.5  700 node api.js\n"
         "  2147480500   499    02:00  0.0  300 php artisan serve\n"});
    auto& tools = fake.tools;
    const auto before = std::chrono::system_clock::now();
    const auto ports = scan();
    const auto after = std::chrono::system_clock::now();

    ASSERT_EQ(ports.size(), 2u);
    const ListeningPort& worker = ports[1]; // keeps the worker's place after port 3000
    EXPECT_EQ(worker.pid, 2147480500);
    EXPECT_EQ(worker.workerPID, 2147480501);
    EXPECT_EQ(worker.port, 8000);
    EXPECT_EQ(worker.command, "php");
    EXPECT_FALSE(worker.isExposed);
    EXPECT_EQ(worker.args, "php artisan serve");
    EXPECT_EQ(worker.cwd, "/srv/shop");
    EXPECT_EQ(worker.cpu, 3.5);
    EXPECT_EQ(worker.memoryKB, 900);
    ASSERT_TRUE(worker.startedAt);
    EXPECT_GE(*worker.startedAt, before - std::chrono::seconds(120));
    EXPECT_LE(*worker.startedAt, after - std::chrono::seconds(120));
    EXPECT_FALSE(worker.service);

    const ListeningPort& node = ports[0];
    EXPECT_EQ(node.pid, 2147480600);
    EXPECT_EQ(node.cwd, "/srv/api"); // Linux's mark for a removed folder is dropped
    EXPECT_EQ(node.args, "node api.js");
    EXPECT_FALSE(node.workerPID);

    // The parent's folder comes from a second, small lsof run; its details from a ps run after
    // the details named it.
    Calls lsofCalls = tools.calls("lsof");
    std::sort(lsofCalls.begin(), lsofCalls.end());
    EXPECT_EQ(lsofCalls, (Calls{{"-a", "-d", "cwd", "-p", "2147480500", "-Fpn"},
                                {"-a", "-d", "cwd", "-p", "2147480600,2147480501", "-Fpn"},
                                kListenerArgs}));
    const std::string ps = "pid=,ppid=,etime=,%cpu=,rss=,args=";
    Calls psCalls = tools.calls("ps");
    std::erase_if(psCalls, [](auto& call) { return call.at(0) != "-ww"; }); // the process tree's own run
    EXPECT_EQ(psCalls, (Calls{{"-ww", "-o", ps, "-p", "2147480600,2147480501"},
                              {"-ww", "-o", ps, "-p", "2147480500"}}));
    EXPECT_EQ(test::readFile(tools.dir() / "lsof.locale"), "C.UTF-8\nC.UTF-8\nC.UTF-8\n");
    EXPECT_TRUE(tools.calls("docker").empty());
}

TEST(PortScan, LaunchdLabelsByPidThenByParent) {
    test::FakeScanTools fake(
        {"p700\ncredis-server\nn127.0.0.1:6379\np800\ncunknownd\nn*:9000\np900\ncplain\nn*:9100\n", "",
         "  700   412  00:05 0 1 redis-server *:6379\n"
         "  800   412  00:05 0 1 unknownd\n"
         "  900     1  00:05 0 1 plain\n",
         "PID\tStatus\tLabel\n412\t0\thomebrew.mxcl.redis\n800\t0\tcom.example.unknownd\n"});
    auto& tools = fake.tools;
    const auto ports = scan();
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[0].service, "homebrew.mxcl.redis");
    EXPECT_EQ(ports[1].service, "com.example.unknownd");
    EXPECT_EQ(ports[2].service, std::nullopt);
    EXPECT_EQ(tools.calls("launchctl"), Calls{{"list"}});
}

TEST(PortScan, ContainerNamesOnlyOnTheEngineRecords) {
    test::FakeScanTools fake(
        {"p801\ncpostgres\nn127.0.0.1:5432\np800\ncdocker-proxy\nn*:5432\nn*:8080\n", "",
         "  800 1 00:01 0 1 docker-proxy\n  801 1 00:01 0 1 postgres\n", "",
         "db\tpostgres:16\t0.0.0.0:5432->5432/tcp, :::5432->5432/tcp\nweb\tnginx\t80/tcp\n"});
    auto& tools = fake.tools;
    const auto ports = scan();
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[0].command, "docker-proxy");
    EXPECT_EQ(ports[0].container, "db \u00B7 postgres:16");
    EXPECT_EQ(ports[1].command, "postgres");
    EXPECT_EQ(ports[1].container, std::nullopt);
    EXPECT_EQ(ports[2].port, 8080);
    EXPECT_EQ(ports[2].container, std::nullopt);
    EXPECT_EQ(tools.calls("docker"), (Calls{{"ps", "--format", "{{.Names}}\t{{.Image}}\t{{.Ports}}"}}));
}

TEST(PortScan, FailingDetailsLeaveTheirFieldsAbsent) {
    // A PID no process can have, so no parent is foreseen either.
    test::FakeScanTools fake({"p2147480042\ncnode\nn*:3000\n", "p2147480042\nn/srv/app\n", ""});
    auto& tools = fake.tools;
    const auto ports = scan();
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].cwd, "/srv/app");
    EXPECT_FALSE(ports[0].startedAt || ports[0].args || ports[0].cpu || ports[0].memoryKB ||
                 ports[0].service);
    // No parent known, so no second details run (the process-tree pass has a ps run of its own).
    const Calls ps = tools.calls("ps");
    EXPECT_EQ(std::count_if(ps.begin(), ps.end(), [](auto& call) { return call.at(0) == "-ww"; }), 1);
}

TEST(PortScan, ToolThatFloodsItsOutputCountsAsFailed) {
    // Valid lines first, then more than any real run prints: the run is cut off and its output
    // is not read, as if the tool had failed. One quick writer, so that even a busy machine
    // floods past the limit well within the tool's time limit.
    const std::string flood = "; head -c 20000000 /dev/zero";
    test::FakeScanTools fake({"p2147480042\ncnode\nn*:3000\n", "p2147480042\nn/srv/app\n",
                              "  2147480042 1 00:01 0.5 700 node app.js\n"});
    ToolPaths paths = toolPaths();
    paths.ps = {fake.tools.add("ps", "printf '  2147480042 1 00:01 0.5 700 node app.js\\n'" + flood)};
    setToolPaths(paths);
    const auto ports = scan();
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].cwd, "/srv/app");
    EXPECT_FALSE(ports[0].args || ports[0].cpu);

    paths.lsof = {fake.tools.add("lsof", "printf 'p2147480042\\ncnode\\nn*:3000\\n'" + flood)};
    setToolPaths(paths);
    EXPECT_TRUE(scan().empty());
}

TEST(PortScan, MalformedToolFieldsAreDroppedOrBounded) {
    // Ports no socket can have, and an elapsed time longer than any process has run.
    test::FakeScanTools fake({"p2147480042\ncnode\nn*:-5\nn*:0\nn*:65536\nn*:3000\n", "",
                              "  2147480042 1 99999999999-00:00:00 0 1 node\n", "",
                              "db\tpg\t0.0.0.0:0->1/tcp, 0.0.0.0:65536->1/tcp, 0.0.0.0:3000->1/tcp\n"});
    const auto now = std::chrono::system_clock::now();
    const auto ports = scan();
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].port, 3000);
    ASSERT_TRUE(ports[0].startedAt);
    EXPECT_LT(*ports[0].startedAt, now);
    EXPECT_GT(*ports[0].startedAt, now - std::chrono::years(200));
}

TEST(PortScan, AFolderLsofMayNotReadIsNoFolder) {
    test::FakeScanTools fake({"p2147480042\ncnode\nn*:3000\np2147480043\ncnode\nn*:3001\n",
                              "p2147480042\nfcwd\nn/proc/2147480042/cwd (readlink: Permission denied)\n"
                              "p2147480043\nfcwd\nn/srv/app (deleted)\n",
                              ""});
    const auto ports = scan();
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0].cwd, std::nullopt);
    EXPECT_EQ(ports[1].cwd, "/srv/app");
}

TEST(PortScan, RealListenersWithTheirFolders) {
    test::TempDir dir;
    const auto unicodeFolder = dir / "caf\u00e9 \u00fcber";
    const auto goneFolder = dir / "gone";
    std::filesystem::create_directories(unicodeFolder);
    std::filesystem::create_directories(goneFolder);
    test::ListenerProcess here({"127.0.0.1:0", "0.0.0.0:0", "[::1]:0"}, unicodeFolder);
    test::ListenerProcess gone({"127.0.0.1:0"}, goneFolder);
    std::filesystem::remove(goneFolder);

    // Read from /proc, and through ps and lsof where it is not mounted.
    for (const std::string& root : {std::string("/proc"), (dir / "no-proc").string()}) {
        SCOPED_TRACE(root);
        ScopedProcRoot scoped(root);
        std::vector<ListeningPort> ports;
        auto find = [&](int port) {
            auto it = std::find_if(ports.begin(), ports.end(), [&](auto& p) { return p.port == port; });
            return it == ports.end() ? nullptr : &*it;
        };
        // A tool that overruns its time-out on a busy machine leaves out what it did not tell: a
        // scan that misses a listener, its folder or its arguments is made again.
        test::eventually([&] {
            ports = scan();
            for (const int port : {here.ports()[0], here.ports()[1], here.ports()[2], gone.ports()[0]})
                if (const ListeningPort* p = find(port); !p || !p->cwd || !p->args) return false;
            return true;
        });
        for (size_t i = 0; i < 3; ++i) {
            const ListeningPort* p = find(here.ports()[i]);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->pid, here.pid());
            EXPECT_EQ(p->command, "test_listener");
            EXPECT_EQ(p->isExposed, i == 1);
            EXPECT_EQ(p->cwd, unicodeFolder.string());
            EXPECT_TRUE(p->args && p->args->starts_with(QUAYMARK_OUT_DIR "/test_listener 127.0.0.1:0"))
                << *p->args;
            EXPECT_TRUE(p->startedAt && p->memoryKB);
        }
        const ListeningPort* p = find(gone.ports()[0]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->cwd, goneFolder.string());
        for (size_t i = 1; i < ports.size(); ++i)
            EXPECT_LE(std::tie(ports[i - 1].port, ports[i - 1].pid), std::tie(ports[i].port, ports[i].pid));
    }
}

// "./artisan serve" run through its "#!/usr/bin/php" line: the kernel names the parent after the
// script, and PHP runs it all the same. Its server is shown as it.
TEST(PortScan, ArtisanRunThroughItsScriptLineIsItsServersParent) {
    const auto php = firstExecutablePath({"/usr/bin/php"});
    if (!php) GTEST_SKIP() << "php is not installed, so artisan cannot be run here";
    test::TempDir shop;
    const auto artisan = shop.write(
        "artisan", "#!" + *php +
                       "\n<?php\n"
                       "$port = (int)$argv[2];\n"
                       "$server = proc_open([PHP_BINARY, '-S', \"127.0.0.1:$port\"], [], $pipes);\n"
                       "while (!@fsockopen('127.0.0.1', $port)) usleep(20000);\n"
                       "echo $port, \"\\n\";\n"
                       "proc_close($server);\n");
    std::filesystem::permissions(artisan, std::filesystem::perms::owner_all);
    const int number = test::freeLoopbackPort();
    test::ListenerProcess parent({"serve", std::to_string(number)}, shop.path(), artisan);
    ASSERT_EQ(readProcStat(parent.pid())->comm, "artisan");

    const ListeningPort* served = nullptr;
    std::vector<ListeningPort> ports;
    ASSERT_TRUE(test::eventually([&] {
        ports = scan();
        const auto found =
            std::find_if(ports.begin(), ports.end(), [&](auto& p) { return p.port == number; });
        served = found == ports.end() ? nullptr : &*found;
        return served && served->args;
    }));
    EXPECT_EQ(served->pid, parent.pid());
    ASSERT_EQ(parent.children().size(), 1u);
    EXPECT_EQ(served->workerPID, parent.children()[0]);
    EXPECT_EQ(served->args, *php + " " + artisan.string() + " serve " + std::to_string(number));
}

} // namespace quaymark::PortScanner

namespace quaymark::PortScanner {

TEST(PortScan, WithoutLsofTheProcessFileSystemStillTells) {
    test::TempDir dir;
    test::ListenerProcess server({"127.0.0.1:0"});
    const ToolPaths saved = toolPaths();
    ToolPaths paths = saved;
    paths.lsof = {(dir / "no-lsof").string()};
    setToolPaths(paths);
    EXPECT_EQ(scanProblem(), std::nullopt);
    const auto ports = scan();
    EXPECT_TRUE(std::any_of(ports.begin(), ports.end(), [&](auto& p) { return p.pid == server.pid(); }));
    {
        ScopedProcRoot none((dir / "no-proc").string());
        EXPECT_EQ(scanProblem(),
                  "Couldn't find lsof \u2014 install the lsof package to see what listens on ports.");
        EXPECT_TRUE(scan().empty());
    }
    setToolPaths(saved);
}

// Run as root, a server another user started in that user's home: no project, and not named
// after the user.
TEST(PortScan, AnotherUsersServerInTheirHome) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to start a listener as another user";
    const std::filesystem::path setpriv = "/usr/bin/setpriv";
    if (!std::filesystem::exists(setpriv)) GTEST_SKIP() << "no " << setpriv;
    // A system user whose home folder is there and would pass for a project's (on Debian: sys, /dev).
    struct User {
        uid_t uid;
        gid_t gid;
        std::string home;
    };
    std::optional<User> user;
    ::setpwent();
    while (const passwd* entry = ::getpwent()) {
        std::error_code error;
        if (entry->pw_uid != ::geteuid() && entry->pw_dir && entry->pw_dir[0] == '/' &&
            std::filesystem::is_directory(entry->pw_dir, error) &&
            !isGenericFolderName(lastPathComponent(entry->pw_dir))) {
            user = User{entry->pw_uid, entry->pw_gid, entry->pw_dir};
            break;
        }
    }
    ::endpwent();
    if (!user) GTEST_SKIP() << "no other user with a home folder";
    const std::string& home = user->home;
    test::ListenerProcess server({"--reuid=" + std::to_string(user->uid),
                                  "--regid=" + std::to_string(user->gid), "--clear-groups", "--",
                                  QUAYMARK_OUT_DIR "/test_listener", "127.0.0.1:0"},
                                 home, setpriv);
    const auto ports = scan();
    const auto found =
        std::find_if(ports.begin(), ports.end(), [&](auto& p) { return p.pid == server.pid(); });
    ASSERT_NE(found, ports.end());
    EXPECT_EQ(found->cwd, home);
    EXPECT_EQ(found->ownerHome, home);
    EXPECT_FALSE(found->isRelevant());
    EXPECT_EQ(reportName(*found), "test_listener");
}

// Each owner costs the reads its record needs, once each: its stat gives the name and the start,
// its command line is read once (also to name a cut-short name in full), the user comes from the
// socket rather than from its status, and a parent is looked into only if it could be the PHP of
// "artisan serve". The files a scan opens are watched in a made-up /proc.
TEST(PortScan, EachOwnerIsReadOnceForWhatItsRecordNeeds) {
    const auto nobodyHome = passwordHomeOf(65534);
    if (!nobodyHome) GTEST_SKIP() << "no user 65534 here";
    test::TempDir root;
    const std::string self = std::to_string(::getpid());
    root.write("uptime", "1000 1\n");
    root.write(
        self + "/net/tcp",
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout "
        "inode\n   0: 0100007F:0BB8 00000000:0000 0A 00000000:00000000 00:00000000 00000000 65534 0 101 1 "
        "0000000000000000 100 0 0 10 0\n");
    root.write("30/stat", test::statLine(30, "webpack-dev-ser", 20));
    root.write("30/cmdline", std::string("node\0/app/node_modules/.bin/webpack-dev-server\0--port\0", 54));
    root.write("30/status", "Name:\twebpack-dev-ser\nUid:\t0\t0\t0\t0\n");
    std::filesystem::create_directories(root / "30" / "fd");
    std::filesystem::create_symlink("socket:[101]", root / "30" / "fd" / "3");
    std::filesystem::create_symlink("/usr/bin/node", root / "30" / "exe");
    std::filesystem::create_symlink("/srv/app", root / "30" / "cwd");
    root.write("20/stat", test::statLine(20, "make", 1));
    root.write("20/cmdline", std::string("make\0dev\0", 9));
    std::filesystem::create_directories(root / "20" / "fd");

    std::vector<ListeningPort> ports;
    const auto opens = filesOpened(root, {"30", "20"}, [&] { ports = scan(); });
    std::map<std::pair<int, std::string>, int> opened; // (watch, name) -> times
    for (const auto& open : opens)
        ++opened[open];

    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].command, "webpack-dev-server");
    EXPECT_EQ(ports[0].cwd, "/srv/app");
    EXPECT_EQ(ports[0].ownerHome, nobodyHome) << "the socket's user, not the status's";
    const int listener = 1, parent = 2; // the watches in the order added
    EXPECT_EQ((opened[{listener, "stat"}]), 1);
    EXPECT_EQ((opened[{listener, "cmdline"}]), 1);
    EXPECT_EQ((opened[{listener, "status"}]), 0);
    EXPECT_EQ((opened[{parent, "stat"}]), 1);
    EXPECT_EQ((opened[{parent, "cmdline"}]), 0) << "make runs no artisan server";
}

// A scan reads each listener whole before the next (its files through one look-up of the
// process, the processes side by side), not every listener's stat, then every listener's command
// line, and so on, each step waiting for the last.
TEST(PortScan, EachOwnerIsReadInOnePass) {
    test::TempDir root;
    const std::string self = std::to_string(::getpid());
    root.write("uptime", "1000 1\n");
    root.write(self + "/net/tcp",
               "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout "
               "inode\n"
               "   0: 0100007F:0BB8 00000000:0000 0A 00000000:00000000 00:00000000 00000000 1000 0 101 1 "
               "0000000000000000 100 0 0 10 0\n"
               "   1: 0100007F:0BB9 00000000:0000 0A 00000000:00000000 00:00000000 00000000 1000 0 102 1 "
               "0000000000000000 100 0 0 10 0\n");
    for (const auto& [pid, inode] : {std::pair{"30", "101"}, std::pair{"31", "102"}}) {
        root.write(std::string(pid) + "/stat", test::statLine(std::stoi(pid), "vite", 1));
        root.write(std::string(pid) + "/cmdline", std::string("vite\0dev\0", 9));
        root.write(std::string(pid) + "/cgroup", "0::/user.slice/session-1.scope\n");
        std::filesystem::create_directories(root / pid / "fd");
        std::filesystem::create_symlink("socket:[" + std::string(inode) + "]", root / pid / "fd" / "3");
        std::filesystem::create_symlink("/srv/app", root / pid / "cwd");
    }

    std::vector<ListeningPort> ports;
    const auto opened = filesOpened(root, {"30", "31"}, [&] { ports = scan(); });
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[1].cwd, "/srv/app");
    std::vector<int> order; // the process of each file opened, a run of the same counted once
    for (const auto& [process, name] : opened)
        if (order.empty() || order.back() != process) order.push_back(process);
    EXPECT_EQ(order.size(), 2u) << "the processes' files opened in turns";
    EXPECT_EQ(opened.size(), 6u) << "stat, cmdline and cgroup of each, once";
}

// Scans that find nothing new give equal records, so the store tells nobody.
TEST(PortScan, AnUnchangedListenerGivesEqualRecords) {
    test::ListenerProcess server({"127.0.0.1:0"});
    const auto mine = [&] {
        auto ports = scan();
        std::erase_if(ports, [&](auto& p) { return p.pid != server.pid(); });
        return ports;
    };
    // A process's first reading is its CPU over its whole life, which its start alone makes more
    // than nothing on a busy machine; the scans compared both read the use since the one before.
    ASSERT_EQ(mine().size(), 1u);
    const auto first = mine();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_TRUE(first[0].startedAt);
    // Two scans far enough apart for the kernel's uptime to move on by a tick or two. A listener
    // whose memory the sanitizer's runtime still trims on a busy machine is not yet unchanged:
    // it settles, and then the two agree.
    std::vector<ListeningPort> before, after;
    EXPECT_TRUE(test::eventually([&] {
        before = mine();
        ::usleep(30'000);
        after = mine();
        return after == before;
    })) << "no two scans of the idle listener agreed";
}

} // namespace quaymark::PortScanner
