/*
 * Exercises what ListeningPort derives from its raw fields: id, equality and hashing, brew and
 * container names, project folder and name, display name, classification flags and relevance, plus
 * the free helpers formatUptime and isGenericFolderName. Each port is built by make, which fixes
 * pid and port so that cases differ only in the fields they set. Relevance rests on whether the
 * working folder is a project folder, and the home tests show that a user's home counts as a root;
 * for other users' homes, PortScanner::addOwnerHomes must run first. Most tests are tables that
 * tag each failure with its input.
 */
#include "discovery/listening_port.h"
#include "discovery/owner_homes.h"
#include "discovery/report_name.h"
#include "support/temp_dir.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <unordered_set>

namespace quaymark {

namespace {

// Pid 4242 and port 3000 make id() text predictable ("4242:3000"), leaving command, arguments and
// working folder to vary per case.
ListeningPort make(std::string command, std::optional<std::string> args = std::nullopt,
                   std::optional<std::string> cwd = std::nullopt) {
    ListeningPort p;
    p.pid = 4242;
    p.command = std::move(command);
    p.port = 3000;
    p.args = std::move(args);
    p.cwd = std::move(cwd);
    return p;
}

} // namespace

// id() comes from pid and port only, while equality and the hash also cover other fields: changing
// memoryKB or startedAt makes the ports unequal but keeps one id. The set of {a, b, a} holds 2
// because the repeated a collapses.
TEST(ListeningPort, IdEqualityAndHash) {
    ListeningPort a = make("node");
    EXPECT_EQ(a.id().text(), "4242:3000");
    ListeningPort b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<ListeningPort>{}(a), std::hash<ListeningPort>{}(b));
    b.memoryKB = 10;
    EXPECT_NE(a, b);
    EXPECT_EQ(a.id(), b.id());
    b = a;
    // Any startedAt that differs from a's makes b unequal again.
    b.startedAt = Date{} + std::chrono::seconds(5);
    EXPECT_NE(a, b);
    std::unordered_set<ListeningPort> set{a, b, a};
    EXPECT_EQ(set.size(), 2u);
}

// brewServiceName strips a homebrew.mxcl. or sh.brew. prefix with exact letter case and gives
// nullopt for any other label; "sh.brew." alone yields an empty name, not nullopt. containerName
// keeps the part before the middle-dot separator, and gives nullopt when that part is blank or the
// field is empty.
TEST(ListeningPort, BrewAndContainerNames) {
    struct Case {
        std::optional<std::string> service;
        std::optional<std::string> brew;
    };
    for (const auto& c : std::vector<Case>{{std::nullopt, std::nullopt},
                                           {"homebrew.mxcl.redis", "redis"},
                                           {"sh.brew.postgresql@16", "postgresql@16"},
                                           {"sh.brew.", ""},
                                           {"com.example.agent", std::nullopt},
                                           {"Homebrew.mxcl.redis", std::nullopt}}) {
        ListeningPort p = make("redis-server");
        p.service = c.service;
        EXPECT_EQ(p.brewServiceName(), c.brew) << c.service.value_or("(none)");
    }
    struct ContainerCase {
        std::optional<std::string> container;
        std::optional<std::string> name;
    };
    for (const auto& c : std::vector<ContainerCase>{{std::nullopt, std::nullopt},
                                                    {"db \u00B7 postgres:16", "db"},
                                                    {"web", "web"},
                                                    {" \u00B7 nginx", std::nullopt},
                                                    {"", std::nullopt}}) {
        ListeningPort p = make("com.docker.backend");
        p.container = c.container;
        EXPECT_EQ(p.containerName(), c.name) << c.container.value_or("(none)");
    }
}

// projectName is the last path part, but a lowercase public or www steps up to its parent, while
// "Public" does not. hasProjectFolder is false at the root and for names isGenericFolderName
// flags, such as bin, a version or Tmp, the last matched regardless of case.
TEST(ListeningPort, ProjectNameAndFolder) {
    struct Case {
        std::optional<std::string> cwd;
        std::optional<std::string> project;
        bool hasFolder;
    };
    // "/public" steps up to "/", which then counts as no folder.
    for (const auto& c : std::vector<Case>{{std::nullopt, std::nullopt, false},
                                           {"/", "/", false},
                                           {"/Users/dev/shop", "shop", true},
                                           {"/Users/dev/shop/public/", "shop", true},
                                           {"/Users/dev/shop/www", "shop", true},
                                           {"/Users/dev/shop/Public", "Public", true},
                                           {"/public", "/", false},
                                           {"/usr/local/bin", "bin", false},
                                           {"/opt/node/v20.11.0", "v20.11.0", false},
                                           {"/srv/Tmp", "Tmp", false}}) {
        ListeningPort p = make("node", std::nullopt, c.cwd);
        EXPECT_EQ(p.projectName(), c.project) << c.cwd.value_or("(none)");
        EXPECT_EQ(p.hasProjectFolder(), c.hasFolder) << c.cwd.value_or("(none)");
    }
}

// displayName spots Laravel and the Gradle and Kotlin daemons from the arguments. PHP is called
// Herd from a working folder under Herd but not from arguments naming it, and nginx from a Herd
// config path. A brew service gives its name, and otherwise the command is shown with a trailing
// lowercase "-arm64" removed; "-arm64-x" and "AMD64" stay as they are.
TEST(ListeningPort, DisplayName) {
    struct Case {
        std::string command;
        std::optional<std::string> args;
        std::optional<std::string> cwd;
        std::optional<std::string> service;
        std::string name;
    };
    for (const auto& c : std::vector<Case>{
             {"php", "php artisan serve --port=8000", "/Users/dev/shop", std::nullopt, "Laravel"},
             {"php", "php -S 127.0.0.1:8000 /x/Illuminate/Foundation/resources/server.php", std::nullopt,
              std::nullopt, "Laravel"},
             {"java", "java -cp GradleDaemon", std::nullopt, std::nullopt, "Gradle daemon"},
             {"java", "java KotlinCompileDaemon", std::nullopt, std::nullopt, "Kotlin daemon"},
             // A PHP process run from elsewhere is not Herd, even when its arguments name Herd.
             {"php", "php /Users/dev/Herd/bin/x.php", "/Users/dev/shop", std::nullopt, "php"},
             {"php-fpm", "php-fpm -y /Users/dev/herd/fpm.conf", "/tmp", "homebrew.mxcl.php", "php"},
             {"php", "php worker.php", "/Users/dev/Herd/site", std::nullopt, "Herd"},
             {"nginx", "nginx -c /Users/dev/Library/Herd/config/nginx.conf", "/", std::nullopt, "Herd"},
             {"redis-server", "redis-server *:6379", "/", "homebrew.mxcl.redis", "redis"},
             {"node-arm64", std::nullopt, std::nullopt, std::nullopt, "node"},
             {"node-arm64-x", std::nullopt, std::nullopt, std::nullopt, "node-arm64-x"},
             {"Node-AMD64", std::nullopt, std::nullopt, std::nullopt, "Node-AMD64"},
         }) {
        ListeningPort p = make(c.command, c.args, c.cwd);
        // make takes no service, so it is set afterwards.
        p.service = c.service;
        EXPECT_EQ(p.displayName(), c.name) << c.command << " " << c.args.value_or("");
    }
}

// The four flags are independent: ollama and LM Studio are both known services and dev servers,
// and OrbStack Helper is both a dev server and a container runtime. Postgres matches in any letter
// case and with an -x86_64 suffix, nginx stays known on port 5432, tsserver in the arguments marks
// node as noise, and adb sets none of the flags.
TEST(ListeningPort, Classification) {
    struct Case {
        std::string command;
        std::optional<std::string> args;
        int64_t port;
        std::optional<std::string> container;
        bool knownService, noise, devServer, runtime;
    };
    for (const auto& c : std::vector<Case>{
             {"node", "node server.js", 3000, std::nullopt, false, false, true, false},
             {"ollama-arm64", std::nullopt, 11434, std::nullopt, true, false, true, false},
             {"LM Studio Helper", std::nullopt, 1234, std::nullopt, true, false, true, false},
             {"Postgres", std::nullopt, 5433, std::nullopt, true, false, false, false},
             {"postgres-x86_64", std::nullopt, 5433, std::nullopt, true, false, false, false},
             {"nginx", std::nullopt, 5432, std::nullopt, true, false, false, false},
             {"node", "node /x/typescript/lib/tsserver.js", 9229, std::nullopt, false, true, true, false},
             {"terraform.ls", std::nullopt, 4000, std::nullopt, false, true, true, false},
             {"Code Helper (Plugin)", std::nullopt, 4001, std::nullopt, false, true, true, false},
             {"com.docker.backend", std::nullopt, 8080, "db \u00B7 postgres:16", false, false, false, true},
             {"OrbStack Helper", std::nullopt, 8080, std::nullopt, false, false, true, true},
             {"adb", std::nullopt, 5038, std::nullopt, false, false, false, false},
         }) {
        ListeningPort p = make(c.command, c.args);
        // make fixes port 3000, so each case's port replaces it here.
        p.port = c.port;
        p.container = c.container;
        EXPECT_EQ(p.isKnownService(), c.knownService) << c.command;
        EXPECT_EQ(p.isToolingNoise(), c.noise) << c.command;
        EXPECT_EQ(p.isDevServer(), c.devServer) << c.command;
        EXPECT_EQ(p.isContainerRuntime(), c.runtime) << c.command;
    }
}

// Each relevant port here has a real project folder, a Homebrew label, a known service name or a
// container; a plain launchd label is not enough, and tooling noise stays irrelevant even inside a
// project folder.
TEST(ListeningPort, Relevance) {
    ListeningPort noFolder = make("node");
    EXPECT_FALSE(noFolder.isRelevant());
    ListeningPort root = make("node", std::nullopt, "/");
    EXPECT_FALSE(root.isRelevant());
    ListeningPort project = make("node", std::nullopt, "/srv/app");
    EXPECT_TRUE(project.isRelevant());
    ListeningPort brew = make("unknownd");
    brew.service = "homebrew.mxcl.unknownd";
    EXPECT_TRUE(brew.isRelevant());
    ListeningPort launchd = make("unknownd");
    launchd.service = "com.example.unknownd";
    EXPECT_FALSE(launchd.isRelevant());
    ListeningPort known = make("mysqld");
    EXPECT_TRUE(known.isRelevant());
    ListeningPort container = make("com.docker.backend");
    container.container = "web \u00B7 nginx";
    EXPECT_TRUE(container.isRelevant());
    ListeningPort noise = make("node", "node tsserver.js", "/srv/app");
    EXPECT_FALSE(noise.isRelevant());
}

// A Linux session starts desktop programs and user services in the home folder: that is no project.
TEST(ListeningPort, HomeFolderCountsAsRoot) {
    test::TempHome home;
    const std::string path = home.path().string();
    // A trailing single or doubled slash still names the home, so the comparison ignores them.
    for (const std::string& cwd : {path, path + "/", path + "//"}) {
        ListeningPort p = make("syncthing", std::nullopt, cwd);
        EXPECT_FALSE(p.isRelevant()) << cwd;
        EXPECT_FALSE(p.hasProjectFolder()) << cwd;
        EXPECT_EQ(p.projectName(), "/") << cwd;
    }
    // A folder below the home is an ordinary project.
    ListeningPort below = make("node", std::nullopt, path + "/shop");
    EXPECT_TRUE(below.isRelevant());
    EXPECT_EQ(below.projectName(), "shop");
    ListeningPort known = make("redis-server", std::nullopt, path);
    EXPECT_TRUE(known.isRelevant()); // relevant through its name, not its folder
}

// Run as root, the scan sees servers other users started in their own homes: each user's home
// (the password database's) is such a root too, and no project named after the user.
TEST(ListeningPort, EveryUsersHomeCountsAsRoot) {
    // Pids 10 and 11 share owner 1001 and pid 12 belongs to 1002; owner 1003 of pid 13 has no home
    // entry and pid 14 has no owner, so those two fall back to the plain folder rules.
    const std::map<int32_t, uid_t> owners = {{10, 1001}, {11, 1001}, {12, 1002}, {13, 1003}};
    const std::map<uid_t, std::string> homes = {{1001, "/home/alice"}, {1002, "/srv/bob/"}};
    // Counts homeOf calls so the test can check that each uid's home is looked up once.
    int homeLookups = 0;
    const auto ownerOf = [&](int32_t pid) -> std::optional<uid_t> {
        const auto found = owners.find(pid);
        return found == owners.end() ? std::nullopt : std::optional(found->second);
    };
    const auto homeOf = [&](uid_t uid) -> std::optional<std::string> {
        ++homeLookups;
        const auto found = homes.find(uid);
        return found == homes.end() ? std::nullopt : std::optional(found->second);
    };
    const struct {
        int32_t pid;
        std::string cwd;
        bool relevant;
        std::string name;
    } cases[] = {
        {10, "/home/alice", false, "node"},
        {11, "/home/alice/shop", true, "shop"},
        {11, "/home/alice/", false, "node"},
        {12, "/srv/bob", false, "node"},    // the database's trailing slash aside
        {12, "/home/alice", true, "alice"}, // another user's home is no root of this one
        {13, "/home/carol", true, "carol"}, // no home known for the user
        {14, "/home/alice", true, "alice"}, // no owner known
    };
    std::vector<ListeningPort> ports;
    for (const auto& c : cases) {
        ports.push_back(make("node", std::nullopt, c.cwd));
        ports.back().pid = c.pid;
    }
    // Resolves each port's owner and that owner's home through the two callbacks and keeps the
    // result on the port, so isRelevant and reportName afterwards need no lookup.
    PortScanner::addOwnerHomes(ports, ownerOf, homeOf);
    for (size_t i = 0; i < ports.size(); ++i) {
        SCOPED_TRACE(cases[i].cwd + " of " + std::to_string(cases[i].pid));
        // Every case is a bare node process, so relevance and a project folder coincide.
        EXPECT_EQ(ports[i].isRelevant(), cases[i].relevant);
        EXPECT_EQ(ports[i].hasProjectFolder(), cases[i].relevant);
        // On a home root the name falls back to the command "node"; elsewhere it is the folder's
        // last part.
        EXPECT_EQ(reportName(ports[i]), cases[i].name);
    }
    // Uids 1001, 1002 and 1003 give three lookups: the second port of 1001 reuses the first
    // result, and pid 14 has no owner to look up.
    EXPECT_EQ(homeLookups, 3) << "each user once";
}

// Matching lowers letters beyond ASCII before the noise, runtime and framework checks, so
// uppercase accented, Greek and Nordic text still match.
TEST(ListeningPort, LowercasesNonAsciiText) {
    EXPECT_TRUE(make("ÉDITEUR", "INTELEPHENSE").isToolingNoise());
    EXPECT_TRUE(make("ΣΎΣΤΗΜΑ.LS").isToolingNoise());
    EXPECT_TRUE(make("Ørbstack Docker Ðesktop").isContainerRuntime());
    EXPECT_EQ(make("php", "php ARTISAN SERVE", "/Users/Jörg/Shop").displayName(), "Laravel");
    // Lowercasing "İ" gives "i" and a combining dot, so this is no "lib".
    EXPECT_FALSE(isGenericFolderName("LİB"));
    // "TMP" lowers to "tmp", a generic name.
    EXPECT_TRUE(isGenericFolderName("TMP"));
}

// Whole units are floored and at most two are shown: seconds alone below a minute, minutes alone
// below an hour, then hours and minutes, then days and hours. 7500 s is 2 h with 300 s left, so
// "2h 5m"; 90061 s is 1 d with 3661 s left, so "1d 1h". Negative and NaN input give "0s".
TEST(FormatUptime, Table) {
    struct Case {
        double seconds;
        const char* text;
    };
    for (const auto& c : std::vector<Case>{{-5, "0s"},
                                           {0, "0s"},
                                           {59.9, "59s"},
                                           {60, "1m"},
                                           {119, "1m"},
                                           {3600, "1h 0m"},
                                           {7500, "2h 5m"},
                                           {86399, "23h 59m"},
                                           {86400, "1d 0h"},
                                           {90061, "1d 1h"},
                                           {std::nan(""), "0s"},
                                           {1e300, "106751991167300d 15h"}}) {
        EXPECT_EQ(formatUptime(c.seconds), c.text) << c.seconds;
    }
}

// Generic means a system folder name in any letter case, "/", names such as source_files, or
// dotted ASCII digits with an optional lowercase v. Uppercase V, a bare year, hyphenated names, a
// trailing dot, the empty name and non-ASCII digits are not generic.
TEST(IsGenericFolderName, Table) {
    struct Case {
        const char* name;
        bool generic;
    };
    for (const auto& c : std::vector<Case>{{"bin", true},
                                           {"BIN", true},
                                           {"Tmp", true},
                                           {"/", true},
                                           {"source_files", true},
                                           {"libexec", true},
                                           {"2.0", true},
                                           {"v2.0", true},
                                           {"20.11.0", true},
                                           {"V2.0", false},
                                           {"2024", false},
                                           {"release-1.2", false},
                                           {"1.2-beta", false},
                                           {"v1.", false},
                                           {"shop", false},
                                           {"", false},
                                           {"١.٢", false}}) {
        EXPECT_EQ(isGenericFolderName(c.name), c.generic) << c.name;
    }
}

} // namespace quaymark
