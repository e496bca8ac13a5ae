// The listening sockets read from /proc: a made-up /proc for the cases a live system rarely shows,
// and the same records as lsof gives for real listeners.
#include "async/clock.h"
#include "discovery/lan_address.h"
#include "discovery/listener_holders.h"
#include "discovery/port_scanner.h"
#include "discovery/proc_listeners.h"
#include "discovery/proc_net_tcp.h"
#include "discovery/tcp_listen_diag.h"
#include "os/proc_root.h"
#include "support/listener_process.h"
#include "support/patience.h"
#include "support/proc_text.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <unistd.h>

using namespace std::string_literals;

namespace quaymark::PortScanner {

namespace {

const std::string kHeader =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
    "timeout inode\n";

// One line of a tcp table: the local address as the kernel prints it, the state, owner and inode.
std::string tableLine(const std::string& local, const std::string& state, uid_t uid, uint64_t inode) {
    const std::string remote = local.size() > 13 ? std::string(32, '0') + ":0000" : "00000000:0000";
    return "   0: " + local + " " + remote + " " + state + " 00000000:00000000 00:00000000 00000000 " +
           std::to_string(uid) + " 0 " + std::to_string(inode) + " 1 0000000000000000 100 0 0 10 0\n";
}

ListeningPort record(int32_t pid, std::string command, int64_t port, bool exposed) {
    ListeningPort p;
    p.pid = pid;
    p.command = std::move(command);
    p.port = port;
    p.isExposed = exposed;
    return p;
}

// The records on the given ports only: other processes of this machine come and go meanwhile.
std::vector<ListeningPort> onPorts(std::vector<ListeningPort> ports, const std::set<int64_t>& wanted) {
    std::erase_if(ports, [&](const ListeningPort& p) { return !wanted.count(p.port); });
    return ports;
}

} // namespace

TEST(ProcListeners, TablesParse) {
    // 127.0.0.1:8080, 0.0.0.0:80 in another state, a line cut short.
    const std::string v4 = kHeader + tableLine("0100007F:1F90", "0A", 1000, 11) +
                           tableLine("00000000:0050", "01", 0, 12) + "   2: 0100007F:1F91 00000000:0000 0A\n";
    EXPECT_EQ(parseProcNetTcp(v4), (std::vector<TcpListener>{{8080, 1000, 11, true}}));
    // ::1, ::, the IPv4-mapped ::ffff:127.0.0.1, ::ffff:0.0.0.0 and ::ffff:192.168.1.5 (each
    // judged as the IPv4 address it maps), ::ffff:0:0:7f00:1 (its ffff out of place: no mapped
    // address), and 127.5.0.1 is no v6 form.
    const std::string v6 = kHeader + tableLine("00000000000000000000000001000000:0BB8", "0A", 0, 21) +
                           tableLine("00000000000000000000000000000000:0BB9", "0A", 0, 22) +
                           tableLine("0000000000000000FFFF00000100007F:0BBA", "0A", 0, 23) +
                           tableLine("0100057F:0BBB", "0A", 0, 24) +
                           tableLine("0100007F0:0BBC", "0A", 0, 25) +
                           tableLine("0000000000000000FFFF000000000000:0BBD", "0A", 0, 26) +
                           tableLine("0000000000000000FFFF00000501A8C0:0BBE", "0A", 0, 27) +
                           tableLine("00000000FFFF0000000000000100007F:0BBF", "0A", 0, 28);
    EXPECT_EQ(parseProcNetTcp(v6), (std::vector<TcpListener>{{3000, 0, 21, true},
                                                             {3001, 0, 22, false},
                                                             {3002, 0, 23, true},
                                                             {3003, 0, 24, true},
                                                             {3005, 0, 26, false},
                                                             {3006, 0, 27, false},
                                                             {3007, 0, 28, false}}));
}

TEST(ProcListeners, CommandTextAsLsofPrintsIt) {
    const struct {
        std::string name;
        std::string text;
    } cases[] = {
        {"node", "node"},
        {"we ird\tn\xc3\xa4\x01me", "we ird\\tn\xc3\xa4^Ame"},
        {"a\bb\fc\nd\re\\f", "a\\bb\\fc\\nd\\re\\\\f"},
        {"esc\x1b[2J", "esc^[[2J"},
        {"del\x7f", "del\\x7f"},
        {"bad\xff\xc3", "bad\\xff\\xc3"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},      // a surrogate is no character
        {"\xc0\xaf", "\\xc0\\xaf"},               // nor an overlong "/"
        {"c1\xc2\x85", "c1\\xc2\\x85"},           // a C1 control is not printable
        {"\xe2\x80\x8emark", "\xe2\x80\x8emark"}, // a direction mark is
        {"\xf0\x9f\x98\x80\xcc\x81", "\xf0\x9f\x98\x80\xcc\x81"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listingCommandText(c.name), c.text) << c.text;
}

TEST(ProcListeners, AMadeUpProc) {
    test::TempDir root;
    const std::string self = std::to_string(::getpid());
    const uid_t me = ::geteuid();
    const uid_t other = me + 1;
    root.write("uptime", "1000 1\n");
    root.write(self + "/net/tcp", kHeader + tableLine("0100007F:0BB8", "0A", me, 101) + // 127.0.0.1:3000
                                      tableLine("00000000:0BB8", "0A", me, 102) +       // *:3000
                                      tableLine("0100007F:0BB9", "0A", me, 103) +       // 127.0.0.1:3001
                                      tableLine("0100007F:0BBA", "01", me, 104) +       // connected
                                      tableLine("0100007F:0BBB", "0A", other, 105));    // nobody we see
    root.write(self + "/net/tcp6",
               kHeader + tableLine("00000000000000000000000001000000:0BB9", "0A", me, 106));
    const auto process = [&](int32_t pid, const std::string& comm, std::vector<std::string> links) {
        const std::string folder = std::to_string(pid);
        root.write(folder + "/stat", test::statLine(pid, comm, 1));
        std::filesystem::create_directories(root / folder / "fd");
        for (size_t fd = 0; fd < links.size(); ++fd)
            std::filesystem::create_symlink(links[fd], root / folder / "fd" / std::to_string(fd));
    };
    process(30, "node", {"/dev/null", "socket:[101]", "socket:[103]", "socket:[103]", "socket:[104]"});
    process(20, "node", {"socket:[102]", "pipe:[7]"});         // a pre-forked worker's parent
    process(40, "py\tthon", {"socket:[106]", "socket:[999]"}); // 999: no listener
    root.write("50/stat", test::statLine(50, "secret", 1));    // descriptors unreadable
    ScopedProcRoot scoped(root.path().string());

    auto listing = procListeners();
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->ports,
              (std::vector<ListeningPort>{record(20, "node", 3000, true), record(30, "node", 3001, false),
                                          record(40, "py\\tthon", 3001, false)}));
    EXPECT_TRUE(listing->othersUnseen) << "105 belongs to another user and to no process seen";

    // Without IPv6 there is no tcp6 table; the other one still answers.
    std::filesystem::remove(root / self / "net" / "tcp6");
    std::filesystem::remove(root / self / "net" / "tcp");
    root.write(self + "/net/tcp", kHeader + tableLine("0100007F:0BB9", "0A", me, 103));
    listing = procListeners();
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->ports, (std::vector<ListeningPort>{record(30, "node", 3001, false)}));
    EXPECT_FALSE(listing->othersUnseen);

    std::filesystem::remove(root / self / "net" / "tcp");
    EXPECT_FALSE(procListeners()) << "no table: lsof has to tell";
}

// Later scans read again only the descriptor that held each socket, and whole folders only of new
// processes, or of all when a socket is new or its holder let it go.
TEST(ProcListeners, LaterScansReadOnlyWhatMayHaveChanged) {
    test::TempDir root;
    const std::string self = std::to_string(::getpid());
    const uid_t me = ::geteuid();
    root.write("uptime", "1000 1\n");
    const auto table = [&](std::vector<std::pair<std::string, uint64_t>> sockets) {
        std::string text = kHeader;
        for (const auto& [local, inode] : sockets)
            text += tableLine(local, "0A", inode == 105 ? me + 1 : me, inode);
        root.write(self + "/net/tcp", text);
    };
    const auto process = [&](int32_t pid, const std::string& comm, std::vector<std::string> links) {
        const std::string folder = std::to_string(pid);
        std::filesystem::remove_all(root / folder);
        root.write(folder + "/stat", test::statLine(pid, comm, 1));
        std::filesystem::create_directories(root / folder / "fd");
        for (size_t fd = 0; fd < links.size(); ++fd)
            if (!links[fd].empty())
                std::filesystem::create_symlink(links[fd], root / folder / "fd" / std::to_string(fd));
    };
    // 105 is another user's, held by no process seen: it does not make every scan read everything.
    table({{"0100007F:0BB8", 101}, {"0100007F:0BB9", 102}, {"0100007F:0BBB", 105}});
    process(20, "node", {"/dev/null", "socket:[101]"});
    process(30, "ruby", {"/dev/null", "pipe:[7]"});
    process(40, "python", {"socket:[102]"});
    ScopedProcRoot scoped(root.path().string());

    ManualClock clock;
    ListenerHolders holders(clock);
    const auto scan = [&] {
        auto listing = procListeners(nullptr, &holders);
        return listing ? listing->ports : std::vector<ListeningPort>{};
    };
    const auto walked = [&] { return holders.foldersWalked(); };
    EXPECT_EQ(scan(), (std::vector<ListeningPort>{record(20, "node", 3000, false),
                                                  record(40, "python", 3001, false)}));
    EXPECT_EQ(walked(), 3u + 1u) << "every process, this one too";
    const size_t all = walked();

    EXPECT_EQ(scan(), (std::vector<ListeningPort>{record(20, "node", 3000, false),
                                                  record(40, "python", 3001, false)}));
    EXPECT_EQ(walked(), 0u);

    // 102 went to a new process: only that one is read.
    process(40, "python", {});
    process(50, "python3", {"/dev/null", "/dev/null", "socket:[102]"});
    EXPECT_EQ(scan(), (std::vector<ListeningPort>{record(20, "node", 3000, false),
                                                  record(50, "python3", 3001, false)}));
    EXPECT_EQ(walked(), 1u);

    const struct {
        const char* what;
        std::function<void()> change;
        std::vector<ListeningPort> ports;
    } cases[] = {
        {"101 went to another descriptor of its process",
         [&] {
             process(20, "node", {"/dev/null", "", "", "socket:[101]"});
         },
         {record(20, "node", 3000, false), record(50, "python3", 3001, false)}},
        {"101 went to a process that ran already",
         [&] {
             process(20, "node", {"/dev/null"});
             process(30, "ruby", {"/dev/null", "pipe:[7]", "socket:[101]"});
         },
         {record(30, "ruby", 3000, false), record(50, "python3", 3001, false)}},
        {"a new listener in a process that ran already",
         [&] {
             table({{"0100007F:0BB8", 101},
                    {"0100007F:0BB9", 102},
                    {"0100007F:0BBA", 103},
                    {"0100007F:0BBB", 105}});
             process(20, "node", {"/dev/null", "socket:[103]"});
         },
         {record(30, "ruby", 3000, false), record(50, "python3", 3001, false),
          record(20, "node", 3002, false)}},
    };
    for (const auto& c : cases) {
        c.change();
        EXPECT_EQ(scan(), c.ports) << c.what;
        EXPECT_EQ(walked(), all + 1) << c.what << ": every process, 50 too";
    }

    // 101 handed to a process that ran already while its holder keeps it: only a whole reading
    // finds it, and one comes once the last is 30 seconds old, however long apart the scans are.
    process(20, "node", {"/dev/null", "socket:[103]", "socket:[101]"});
    const std::vector<ListeningPort> before = {
        record(30, "ruby", 3000, false), record(50, "python3", 3001, false), record(20, "node", 3002, false)};
    std::vector<ListeningPort> after = before;
    after.insert(after.begin(), record(20, "node", 3000, false));
    for (const auto interval : {std::chrono::seconds(5), std::chrono::seconds(2), std::chrono::seconds(29)}) {
        SCOPED_TRACE(interval.count());
        std::chrono::seconds since{0};
        for (; since + interval < ListenerHolders::kFullWalkAfter; since += interval) {
            clock.advance(interval);
            EXPECT_EQ(scan(), interval.count() == 5 ? before : after);
            EXPECT_EQ(walked(), 0u);
        }
        clock.advance(ListenerHolders::kFullWalkAfter - since);
        EXPECT_EQ(scan(), after);
        EXPECT_EQ(walked(), all + 1);
    }
    clock.advance(-std::chrono::hours(1));
    EXPECT_EQ(scan(), after);
    EXPECT_EQ(walked(), all + 1) << "a clock set back";
}

// The kernel's socket diagnostics and its tcp tables name the same listeners the same way.
TEST(ProcListenersOnThisMachine, DiagnosticsAgreeWithTables) {
    test::ListenerProcess plain({"127.0.0.1:0", "0.0.0.0:0", "[::1]:0", "[::]:0"});
    test::ListenerProcess dual({"--dual-stack", "[::]:0"});
    std::set<int64_t> ports(plain.ports().begin(), plain.ports().end());
    ports.insert(dual.ports().begin(), dual.ports().end());
    const auto ours = [&](std::vector<TcpListener> sockets) {
        std::erase_if(sockets, [&](const TcpListener& s) { return !ports.count(s.port); });
        std::sort(sockets.begin(), sockets.end(), [](auto& a, auto& b) { return a.inode < b.inode; });
        return sockets;
    };
    const auto diag = diagListeners();
    if (!diag) GTEST_SKIP() << "no socket diagnostics here";
    const TcpTables tables = readTcpTables();
    std::vector<TcpListener> fromTables;
    for (const auto* text : {&tables.tcp, &tables.tcp6})
        if (*text)
            for (const auto& socket : parseProcNetTcp(**text))
                fromTables.push_back(socket);
    EXPECT_EQ(ours(*diag), ours(fromTables));
    EXPECT_EQ(ours(*diag).size(), 5u);
}

// The records on the given ports read from /proc, and those lsof gives.
std::pair<std::vector<ListeningPort>, std::vector<ListeningPort>> bothWays(const std::set<int64_t>& ports) {
    const auto listing = procListeners();
    if (!listing) return {};
    test::TempDir dir;
    // No /proc: the scan's first step asks lsof, which a busy machine may hold past its time-out.
    ScopedProcRoot none((dir / "no-proc").string());
    ScanResult fromLsof;
    test::eventually([&] { return !(fromLsof = listListeners()).failure; });
    return {onPorts(listing->ports, ports), onPorts(fromLsof.ports, ports)};
}

// Both ways of listing, on the same live sockets: every kind of socket and holder the scan meets.
TEST(ProcListenersOnThisMachine, SameRecordsAsLsof) {
    test::TempDir dir;
    // A name lsof escapes, and a second program name for a shared port.
    const auto oddName = dir / "we ird\tn\xc3\xa4me\\\x01";
    std::filesystem::create_symlink(QUAYMARK_OUT_DIR "/test_listener", oddName);
    const auto otherName = dir / "other-server";
    std::filesystem::create_symlink(QUAYMARK_OUT_DIR "/test_listener", otherName);

    test::ListenerProcess plain({"127.0.0.1:0", "0.0.0.0:0", "[::1]:0", "[::]:0"});
    test::ListenerProcess dual({"--dual-stack", "[::]:0"});
    // Several processes on one port: two of one program, one of another.
    test::ListenerProcess first({"--reuse-port", "127.0.0.1:0"});
    const std::string shared = "127.0.0.1:" + std::to_string(first.ports().at(0));
    test::ListenerProcess second({"--reuse-port", shared});
    test::ListenerProcess third({"--reuse-port", shared}, {}, otherName);
    // Forked workers hold their parent's sockets: one keeps the name, one calls itself "worker".
    test::ListenerProcess forked({"--fork=test_listener", "127.0.0.1:0"});
    test::ListenerProcess renamed({"--fork=worker", "0.0.0.0:0"});
    test::ListenerProcess odd({"127.0.0.1:0"}, {}, oddName);

    std::set<int64_t> ports;
    for (const auto* p : {&plain, &dual, &first, &forked, &renamed, &odd})
        ports.insert(p->ports().begin(), p->ports().end());

    const auto [native, fromLsof] = bothWays(ports);
    EXPECT_EQ(native, fromLsof);
    // Four of plain's, one of dual's, two on the shared port, one of forked's, two of renamed's
    // (parent and worker), one of odd's.
    EXPECT_EQ(native.size(), 11u);
    const auto withName = [&](const std::string& name) {
        return std::count_if(native.begin(), native.end(), [&](auto& p) { return p.command == name; });
    };
    EXPECT_EQ(withName("worker"), 1);
    EXPECT_EQ(withName("we ird\\tn\xc3\xa4me\\\\^A"), 1);
}

// A dual-stack socket bound to an IPv4-mapped address is reached as the IPv4 address it maps:
// loopback for ::ffff:127.0.0.1, the network for this machine's LAN address.
TEST(ProcListenersOnThisMachine, MappedAddressesAsLsofNamesThem) {
    std::vector<std::pair<std::string, bool>> cases = {{"[::ffff:127.0.0.1]:0", false}};
    const auto lan = lanIPv4Address();
    if (lan) cases.push_back({"[::ffff:" + *lan + "]:0", true});
    for (const auto& [address, exposed] : cases) {
        SCOPED_TRACE(address);
        test::ListenerProcess server({"--dual-stack", address});
        const auto [native, fromLsof] = bothWays({server.ports().at(0)});
        EXPECT_EQ(native, fromLsof);
        ASSERT_EQ(native.size(), 1u);
        EXPECT_EQ(native[0].isExposed, exposed);
    }
    if (!lan) GTEST_SKIP() << "no LAN IPv4 address here: only the mapped loopback was checked";
}

// A pre-forked server's parent and workers hold one socket: each is found from any of them, read
// afresh, whichever a scan named.
TEST(ProcListenersOnThisMachine, SocketSharersAreEveryHolderOfTheCommand) {
    test::ListenerProcess server({QUAYMARK_TEST_DATA_DIR "/preforked_server.py", "127.0.0.1:0"}, {},
                                 "/usr/bin/python3");
    std::vector<int32_t> workers;
    for (const pid_t pid : server.children())
        workers.push_back(pid);
    std::sort(workers.begin(), workers.end());
    ASSERT_EQ(workers.size(), 3u);
    const int64_t port = server.ports()[0];
    EXPECT_EQ(socketSharers(server.pid(), port), workers);
    std::vector<int32_t> others{server.pid(), workers[1], workers[2]};
    std::sort(others.begin(), others.end());
    EXPECT_EQ(socketSharers(workers[0], port), others);
    EXPECT_TRUE(socketSharers(workers[0], test::freeLoopbackPort()).empty());
}

} // namespace quaymark::PortScanner
