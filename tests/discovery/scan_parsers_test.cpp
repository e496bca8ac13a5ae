/*
 * Feeds hand-written tool output to PortScanner's text parsers and compares what they build.
 * Listener text goes through parseListeners, reduced by briefs to the fields that parser fills;
 * process table lines go through parseProcessDetails, and detail maps feed artisanWorkers. Working
 * directory, launchd and docker text each have their own parser, tested as a table of lines whose
 * handling differs.
 */
#include "discovery/port_scanner.h"

#include <gtest/gtest.h>

namespace quaymark::PortScanner {

namespace {

// Only the listener fields parseListeners sets, so expected rows can be written as brace lists and
// compared whole.
struct Brief {
    int32_t pid;
    std::string command;
    int64_t port;
    bool exposed;
    std::vector<int32_t> sharing = {};
    bool operator==(const Brief&) const = default;
};

// Lets gtest print a mismatched row as pid/command:port with its sharing pids.
std::ostream& operator<<(std::ostream& out, const Brief& b) {
    out << b.pid << "/" << b.command << ":" << b.port << (b.exposed ? " exposed" : "");
    for (const int32_t pid : b.sharing)
        out << " +" << pid;
    return out;
}

std::vector<Brief> briefs(std::string_view lsof) {
    std::vector<Brief> out;
    for (const auto& r : parseListeners(lsof)) {
        // Parsing alone is expected to leave every enrichment field unset; only the fields copied
        // below come from the listing.
        EXPECT_FALSE(r.cwd || r.args || r.service || r.container || r.startedAt || r.workerPID);
        out.push_back({r.pid, r.command, r.port, r.isExposed, r.sharingPIDs});
    }
    return out;
}

} // namespace

// Each case is lsof-style field text: p starts a process, c gives its command, n a listening
// address, d a socket identity for the next n only; f lines change nothing. Rows collapse per
// command and port, keep the lowest pid, count as exposed if any address is not loopback, and come
// out sorted by port then pid.
TEST(ParseListeners, Table) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<Brief> expected;
    };
    const std::vector<Case> cases = {
        {"empty", "", {}},
        {"v4 and v6 of one process",
         "p100\ncnode\nf20\nn*:3000\nf21\nn[::1]:3000\n",
         {{100, "node", 3000, true}}},
        {"loopback only",
         "p1\ncredis\nn127.0.0.1:6379\nn[::1]:6379\nnlocalhost:6379\nn127.1.2.3:6379\n",
         {{1, "redis", 6379, false}}},
        {"wildcard v4", "p1\ncx\nn0.0.0.0:80\n", {{1, "x", 80, true}}},
        {"wildcard v6", "p1\ncx\nn[::]:80\n", {{1, "x", 80, true}}},
        {"lan address", "p1\ncx\nn192.168.1.5:80\n", {{1, "x", 80, true}}},
        {"ipv4-mapped addresses as what they map",
         "p1\ncx\nn[::ffff:127.0.0.1]:80\nn[::ffff:127.9.8.7]:80\n"
         "p2\ncy\nn[::ffff:0.0.0.0]:80\np3\ncz\nn[::ffff:192.168.1.5]:80\n",
         {{1, "x", 80, false}, {2, "y", 80, true}, {3, "z", 80, true}}},
        {"workers keep the lowest pid and any exposure",
         "p200\ncnginx\nn*:80\np150\ncnginx\nn127.0.0.1:80\n",
         {{150, "nginx", 80, true}}},
        {"a higher pid later changes nothing",
         "p150\ncnginx\nn127.0.0.1:80\np200\ncnginx\nn127.0.0.1:80\n",
         {{150, "nginx", 80, false}}},
        {"workers holding the lowest's socket share it; one with a socket of its own does not",
         "p200\ncnginx\nd77\nn*:80\np150\ncnginx\nd77\nn127.0.0.1:80\np300\ncnginx\nd88\nn*:80\n"
         "p120\ncnginx\nd77\nn*:81\n",
         {{150, "nginx", 80, true, {200}}, {120, "nginx", 81, true}}},
        {"a device field names the next socket only",
         "p1\ncx\nd5\nn*:1\nn*:2\np2\ncx\nn*:2\np3\ncx\nd5\nn*:1\n",
         {{1, "x", 1, true, {3}}, {1, "x", 2, true}}},
        {"different commands on one port",
         "p10\ncnode\nn*:3000\np11\ncbun\nn*:3000\n",
         {{10, "node", 3000, true}, {11, "bun", 3000, true}}},
        {"unreadable name lines are skipped",
         "n*:1\np5\ncx\nnnocolon\nn*:\nn*:abc\np\nn*:9\np6\nn*:2\n",
         {{6, "x", 2, true}}},
        {"ports outside 1 to 65535 are dropped",
         "p1\ncx\nn*:-5\nn*:0\nn*:65536\nn*:99999999999999999999\nn*:65535\nn*:1\n",
         {{1, "x", 1, true}, {1, "x", 65535, true}}},
        {"sorted by port then pid",
         "p5\nca\nn*:8080\np9\ncb\nn*:3000\np7\ncc\nn*:3000\n",
         {{7, "c", 3000, true}, {9, "b", 3000, true}, {5, "a", 8080, true}}},
        {"command keeps spaces, p keeps command",
         "p3\ncGoogle Chrome Helper\nn127.0.0.1:9222\n",
         {{3, "Google Chrome Helper", 9222, false}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(briefs(c.text), c.expected) << c.name;
}

// Each line is pid, parent pid, elapsed time, cpu, a number, then the command line to the end.
// Elapsed time reads as days-hours:minutes:seconds: 05:03 is 5*60+3 = 303, 01:02:03 is 3600+120+3
// = 3723, and 2-01:02:03 adds 2*86400.
TEST(ParseProcessDetails, Table) {
    const auto details =
        parseProcessDetails("  501   500       05:03  1.5 20480 php -S 127.0.0.1:8000 server.php  \n"
                            "  502     1    01:02:03  12,5 100 /usr/bin/node  a   b\n"
                            "  503     1  2-01:02:03  abc\n"
                            "  504     1  1:2:3:4 0 x y\n"
                            "  xyz     1  00:01 0 0 skipped\n"
                            "  505   abc  00:01 0 0 skipped\n"
                            "  506\n"
                            "  507     1  - 0 0 skipped\n"
                            "  502     7    00:00  0.0 1 replaced\n");
    // Kept: 501 to 504. Dropped: a pid or parent pid that is not a number, a line with nothing
    // after the pid, and a dash for the elapsed time.
    ASSERT_EQ(details.size(), 4u);
    // The command line keeps its inner and trailing spaces.
    EXPECT_EQ(details.at(501), (ProcessDetails{500, 303, "php -S 127.0.0.1:8000 server.php  ", 1.5, 20480}));
    // A later line for the same pid replaces the earlier one whole.
    EXPECT_EQ(details.at(502), (ProcessDetails{7, 0, "replaced", 0, 1}));
    // When the cpu field is not a number, cpu, the next number and the command stay empty, yet the
    // line is kept.
    EXPECT_EQ(details.at(503), (ProcessDetails{1, 2 * 86400 + 3723, "", 0, 0}));
    // Any piece before the last three counts as hours too.
    EXPECT_EQ(details.at(504).uptime, 4 + 3 * 60 + 2 * 3600 + 1 * 3600);
    EXPECT_EQ(parseProcessDetails("1 0 01:02:03 12,5 1 x").at(1).uptime, 3723);
    // A comma counts as the decimal point: 12,5 reads as 12.5.
    EXPECT_EQ(parseProcessDetails("1 0 01:02:03 12,5 1 x").at(1).cpu, 12.5);
    // A day prefix that is not one plain number adds nothing: both lines give 303.
    EXPECT_EQ(parseProcessDetails("1 0 x-05:03 1 1 x").at(1).uptime, 303);
    EXPECT_EQ(parseProcessDetails("1 0 1-2-05:03 1 1 x").at(1).uptime, 303);
    // Far beyond any process's age: bounded, so a start time can still be derived from it.
    EXPECT_LT(parseProcessDetails("1 0 99999999999-00:00:00 0 1 x").at(1).uptime, 200.0 * 365 * 86400);
}

// isArtisanServe wants a word ending in artisan, matched case by case, followed directly by the
// word serve, with words split on any whitespace. artisanWorkers then maps a process to its
// parent's pid and details when that parent, looked up in the second map, runs artisan serve.
TEST(ArtisanServe, RuleAndWorkers) {
    struct Case {
        const char* commandLine;
        bool serve;
    };
    for (const auto& c : std::vector<Case>{{"php artisan serve", true},
                                           {"/usr/bin/php ./artisan serve --port=8000", true},
                                           {"php   artisan\tserve", true},
                                           {"php artisan serve:fast", false},
                                           {"php myartisan serve", true},
                                           {"php artisan.php serve", false},
                                           {"php artisan", false},
                                           {"php artisan queue:work serve", false},
                                           {"php ARTISAN serve", false}}) {
        EXPECT_EQ(isArtisanServe(c.commandLine), c.serve) << c.commandLine;
    }

    const ProcessDetails parent{1, 60, "php artisan serve", 0, 1};
    const DetailsMap details = {{501, {500, 10, "php -S 127.0.0.1:8000", 3, 9}},
                                {600, {1, 5, "node", 0, 1}},
                                {700, {650, 5, "php -S x", 0, 1}}};
    const DetailsMap parents = {{500, parent}, {650, {1, 5, "php artisan queue:work", 0, 1}}};
    // 501 qualifies; 600's parent is not in parents, and 700's parent runs queue:work.
    const WorkersMap workers = artisanWorkers(details, parents);
    ASSERT_EQ(workers.size(), 1u);
    EXPECT_EQ(workers.at(501), std::make_pair(500, parent));
}

// Name lines before any process line, f lines, and names under an unreadable pid are skipped; the
// last name for a pid wins, an empty name stays empty, and spaces are kept.
TEST(ParseWorkingDirectories, Table) {
    const auto folders =
        parseWorkingDirectories("n/orphan\np10\nfcwd\nn/srv/app\np11\nn\np12\nn/a\nn/b\npx\nn/skipped\n"
                                "p13\nn/srv/with space\n");
    const std::map<int32_t, std::string> expected = {
        {10, "/srv/app"}, {11, ""}, {12, "/b"}, {13, "/srv/with space"}};
    EXPECT_EQ(folders, expected);
}

// Rows need a numeric pid and exactly a pid, status and label; runs of tabs count as one
// separator. The header, the idle dash, com.apple and application labels, the short row and the
// four-field row are dropped, and a later row for a pid replaces the earlier.
TEST(ParseLaunchdLabels, Table) {
    const auto labels = parseLaunchdLabels("PID\tStatus\tLabel\n"
                                           "-\t0\tcom.example.idle\n"
                                           "412\t0\thomebrew.mxcl.redis\n"
                                           "413\t0\tcom.apple.Finder\n"
                                           "414\t0\tapplication.com.example.123\n"
                                           "415\t0\n"
                                           "416\t\t0\t\tcom.example.tabs\n"
                                           "417\t0\tcom.example.one\textra\n"
                                           "418\t0\tcom.example.old\n"
                                           "418\t0\tcom.example.new\n");
    const std::map<int32_t, std::string> expected = {
        {412, "homebrew.mxcl.redis"}, {416, "com.example.tabs"}, {418, "com.example.new"}};
    EXPECT_EQ(labels, expected);
}

// Rows are name, image and published ports; a port maps to name · image. Only host ports left of
// -> count, both address families for 5432 give one key, host ports outside 1 to 65535 or too long
// to read are dropped, a row without a ports field is skipped, and the later container on a port
// wins.
TEST(ParseDockerPorts, Table) {
    const auto ports = parseDockerPorts("db\tpostgres:16\t0.0.0.0:5432->5432/tcp, :::5432->5432/tcp\n"
                                        "quiet\tnginx\t80/tcp\n"
                                        "two\tpieces\n"
                                        "cache\tredis:7\t127.0.0.1:6379->6379/tcp, 0.0.0.0:8001->8001/tcp\n"
                                        "noports\tbusybox\t\n"
                                        "huge\timg\t0.0.0.0:99999999999999999999->1/tcp\n"
                                        "outside\timg\t0.0.0.0:0->1/tcp, 0.0.0.0:65536->1/tcp\n"
                                        "later\tpostgres:17\t0.0.0.0:5432->5432/tcp\n");
    const std::map<int64_t, std::string> expected = {
        {5432, "later \u00B7 postgres:17"}, {6379, "cache \u00B7 redis:7"}, {8001, "cache \u00B7 redis:7"}};
    EXPECT_EQ(ports, expected);
}

} // namespace quaymark::PortScanner
