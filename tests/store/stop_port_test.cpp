/*
 * Tests of the store's stop and stopAll paths, each run on a fresh ServicesFixture whose process
 * table, signal record, tool scripts and virtual executor replace the system. A plain process is
 * checked against ps by arguments and start time, held, sent SIGTERM, and then the executor pauses
 * 500 ms before one rescan. Containers go through docker, and services through brew, launchctl or
 * systemctl; none of them is signalled. Each test drives the coroutine through f.run and then
 * compares the signals sent, the scans counted, the virtual time elapsed and the error the store
 * left.
 */
#include "support/services_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

using namespace std::chrono_literals;

namespace quaymark {
namespace {

using test::ServicesFixture;
using Signals = std::vector<std::pair<int32_t, int>>;

TEST(StopPort, PlainProcessGetsSIGTERMThenAPauseAndARescan) {
    ServicesFixture f;
    auto store = f.makeStore();
    // An earlier error is set so that the test shows a successful stop clearing it to nullopt.
    store->error = std::string("an older message");
    f.run(store->stop(f.runningPort(100, 3000)));
    EXPECT_EQ(f.psRuns, std::vector<std::string>{"100"});
    EXPECT_EQ(f.processSignals.sent, (Signals{{100, SIGTERM}}));
    EXPECT_EQ(store->error.get(), std::nullopt);
    EXPECT_EQ(f.scans, 1);
    // Only the pause before the rescan is counted: a process that exits on SIGTERM needs no
    // polling.
    EXPECT_EQ(f.executor.elapsed(), 500ms);
}

TEST(StopPort, ConfirmsTheStopAndNamesWhatStillListens) {
    {
        ServicesFixture f;
        auto store = f.makeStore();
        ListeningPort p = f.runningPort(100, 3000);
        // The process ignores SIGTERM, so the store names it with its PID. The executor's clock
        // still shows only the 500 ms pause.
        f.processSignals.processes[100].exitsOnTerm = false;
        f.run(store->stop(p));
        EXPECT_EQ(store->error.get(), "node (PID 100) didn't stop within 2 seconds.");
        EXPECT_EQ(f.executor.elapsed(), 500ms);
        EXPECT_EQ(f.scans, 1);
    }
    {
        ServicesFixture f;
        auto store = f.makeStore();
        ListeningPort p = f.runningPort(100, 3000);
        ListeningPort other = test::devPort(101, 3000, "node", "/home/dev/shop");
        // The rescan returns another process on port 3000 and one on 3001. Only the holder of the
        // stopped port's number appears in the message.
        f.answers = {{other, test::devPort(102, 3001, "node", "/home/dev/shop")}};
        f.run(store->stop(p));
        EXPECT_EQ(store->error.get(), "Port 3000 is still in use by node (PID 101).");
        EXPECT_EQ(f.executor.elapsed(), 500ms);
    }
}

TEST(StopPort, VerificationRefusesWhatIsNotTheRecordedProcess) {
    struct Case {
        const char* name;
        // These lambdas capture nothing, so they convert to plain function pointers. Each one
        // edits the fixture or the port before the stop runs.
        void (*setUp)(ServicesFixture&, ListeningPort&);
        std::string error;
        int scans;
        bool signalled;
    } cases[] = {
        {"no arguments", [](ServicesFixture&, ListeningPort& p) { p.args.reset(); },
         "Couldn't verify PID 100 is still shop \u2014 nothing was stopped.", 0, false},
        {"no start time", [](ServicesFixture&, ListeningPort& p) { p.startedAt.reset(); },
         "Couldn't verify PID 100 is still shop \u2014 nothing was stopped.", 0, false},
        {"ps finds nothing", [](ServicesFixture& f, ListeningPort&) { f.processTable.clear(); },
         "shop already exited.", 1, false},
        {"gone before the hold",
         [](ServicesFixture& f, ListeningPort&) { f.processSignals.processes.clear(); },
         "shop already exited.", 1, false},
        {"other arguments",
         [](ServicesFixture& f, ListeningPort&) { f.processTable[100].args = "node other.js"; },
         "PID 100 now belongs to a different process \u2014 nothing was stopped.", 1, false},
        {"started 3.0 s later", [](ServicesFixture& f, ListeningPort&) { f.processTable[100].uptime = 57.0; },
         "PID 100 now belongs to a different process \u2014 nothing was stopped.", 1, false},
        {"started 3.0 s earlier",
         [](ServicesFixture& f, ListeningPort&) { f.processTable[100].uptime = 63.0; },
         "PID 100 now belongs to a different process \u2014 nothing was stopped.", 1, false},
        {"started 2.9 s later", [](ServicesFixture& f, ListeningPort&) { f.processTable[100].uptime = 57.1; },
         "", 1, true},
        {"container names the report",
         [](ServicesFixture& f, ListeningPort& p) {
             // A container name takes the place of the folder name in the report.
             p.container = "web · nginx:1.27";
             f.processTable.clear();
         },
         "web · nginx:1.27 already exited.", 1, false},
        {"generic folder names the command",
         [](ServicesFixture& f, ListeningPort& p) {
             // The case names call this folder generic, and the report then falls back to the
             // command name "node".
             p.cwd = "/opt/node/20.11.0";
             f.processTable.clear();
         },
         "node already exited.", 1, false},
    };
    // Each case gets its own fixture, so signals, scans and elapsed time never carry over between
    // cases. A missing argument list or start time is refused before ps runs, which gives 0 scans.
    // Every later refusal still rescans once.
    for (const auto& c : cases) {
        ServicesFixture f;
        auto store = f.makeStore();
        ListeningPort p = f.runningPort(100, 3000);
        c.setUp(f, p);
        f.run(store->stop(p));
        // value_or("") lets an empty expected string stand for no error at all.
        EXPECT_EQ(store->error.get().value_or(""), c.error) << c.name;
        EXPECT_EQ(f.scans, c.scans) << c.name;
        EXPECT_EQ(!f.processSignals.sent.empty(), c.signalled) << c.name;
    }
}

TEST(StopPort, APIDTakenOverDuringTheCheckIsNeverSignalled) {
    ServicesFixture f;
    auto store = f.makeStore();
    ListeningPort p = f.runningPort(100, 3000);
    // The checked process exits while ps runs and a look-alike gets its PID.
    f.whilePsRuns = [&f] { f.processSignals.recycle(100); };
    f.run(store->stop(p));
    EXPECT_TRUE(f.processSignals.sent.empty());
    EXPECT_EQ(store->error.get(), "shop already exited.");
    // The look-alike that took PID 100 must still be alive, which proves no signal reached it.
    EXPECT_TRUE(f.processSignals.isAlive(100));
}

TEST(StopPort, FailedSIGTERMIsReportedWithoutPauseOrRescan) {
    struct Case {
        int failure;
        std::string error;
    } cases[] = {
        {EPERM, "No permission to stop node (PID 100)."},
        {EINVAL, "Couldn't stop node: Invalid argument."},
    };
    for (const auto& c : cases) {
        ServicesFixture f;
        auto store = f.makeStore();
        ListeningPort p = f.runningPort(100, 3000);
        // The injected errno makes kill fail. EPERM gets its own permission message, and any other
        // errno is reported with its system text.
        f.processSignals.processes[100].failure = c.failure;
        f.run(store->stop(p));
        EXPECT_EQ(store->error.get(), c.error);
        EXPECT_EQ(f.scans, 0);
        // A failed SIGTERM skips both the pause and the rescan, so no virtual time passes.
        EXPECT_EQ(f.executor.elapsed(), 0ms);
    }
}

TEST(StopPort, DockerStopsContainersAndItsOutputDecidesTheMessage) {
    struct Case {
        const char* name;
        std::optional<std::string> script; // none: docker is not installed
        std::optional<std::string> error;
    } cases[] = {
        {"echoes the name", "echo web", std::nullopt},
        {"daemon error on standard error",
         "echo 'Error response from daemon: No such container: web  ' >&2; exit 1",
         "docker stop: Error response from daemon: No such container: web"},
        {"more than the name", "echo web; echo web", "docker stop: web\nweb"},
        {"prints nothing", "exit 1", "an older message"},
        // Blank lines past the output limit: the run failed although the only text is the name.
        {"floods after the name", "echo web; yes '' | head -c 20000000", "docker stop: web"},
        {"not installed", std::nullopt, "Couldn't find the docker command."},
    };
    for (const auto& c : cases) {
        ServicesFixture f;
        ToolPaths paths;
        // Without a script, paths.docker stays unset and the store reports that it cannot find the
        // command.
        if (c.script) paths.docker = {f.tools.add("docker", *c.script)};
        auto store = f.makeStoreWithTools(paths);
        ListeningPort p = f.runningPort(100, 8080);
        p.command = "docker-proxy";
        p.container = "web · nginx:1.27";
        f.run(store->stop(p));
        EXPECT_EQ(store->error.get(), c.error) << c.name;
        if (c.script) {
            // The container label "web · nginx:1.27" is reduced to "web", the part before the
            // separator. docker stop is called with that name.
            EXPECT_EQ(f.tools.calls("docker"), (std::vector<std::vector<std::string>>{{"stop", "web"}}));
        }
        EXPECT_TRUE(f.processSignals.sent.empty()) << c.name;
        // The rescan happens whatever docker printed or returned.
        EXPECT_EQ(f.scans, 1) << c.name;
    }
}

TEST(StopPort, ServicesGoThroughBrewOrLaunchctl) {
    const std::string uid = std::to_string(getuid());
    for (bool hasBrew : {true, false}) {
        ServicesFixture f;
        ToolPaths paths;
        paths.launchctl = {f.tools.add("launchctl", "echo 'Boot-out failed: 3: No such process'; exit 3")};
        // brew lists two candidates, the first from tools.missing. The recorded calls show the
        // store reaches the added script.
        if (hasBrew) paths.brew = {f.tools.missing("brew"), f.tools.add("brew", "exit 1")};
        auto store = f.makeStoreWithTools(paths);
        ListeningPort p = f.runningPort(100, 5432);
        p.command = "postgres";
        p.service = "homebrew.mxcl.postgresql@16";
        f.run(store->stop(p));
        using Calls = std::vector<std::vector<std::string>>;
        if (hasBrew) {
            // The service label homebrew.mxcl.postgresql@16 becomes the formula postgresql@16 for
            // brew services stop.
            EXPECT_EQ(f.tools.calls("brew"), (Calls{{"services", "stop", "postgresql@16"}}));
            EXPECT_TRUE(f.tools.calls("launchctl").empty());
        } else {
            // Without brew, the full label is booted out of the user's gui domain, for example
            // gui/501/homebrew.mxcl.postgresql@16.
            EXPECT_EQ(f.tools.calls("launchctl"),
                      (Calls{{"bootout", "gui/" + uid + "/homebrew.mxcl.postgresql@16"}}));
        }
        // brew exits with 1 and launchctl prints a failure and exits with 3, yet neither leaves an
        // error.
        EXPECT_EQ(store->error.get(), std::nullopt) << "whatever the tool said";
        EXPECT_TRUE(f.processSignals.sent.empty());
        EXPECT_EQ(f.scans, 1);
    }
}

TEST(StopPort, SystemdUnitsStopThroughSystemctl) {
    using Calls = std::vector<std::vector<std::string>>;
    struct Case {
        const char* unit;
        ServiceManager manager;
        std::string body;
        Calls systemctl;
        std::optional<std::string> error;
    } cases[] = {
        {"postgresql.service",
         ServiceManager::systemd,
         "echo 'Failed to stop postgresql.service: Interactive authentication required.' >&2; exit 1",
         {{"stop", "postgresql.service"}},
         "systemctl stop: Failed to stop postgresql.service: Interactive authentication required."},
        {"api.service",
         ServiceManager::systemdUser,
         "exit 0",
         {{"--user", "stop", "api.service"}},
         std::nullopt},
        // A Homebrew unit on a machine without brew.
        {"homebrew.redis.service",
         ServiceManager::systemdUser,
         "exit 0",
         {{"--user", "stop", "homebrew.redis.service"}},
         std::nullopt},
        {"api.service",
         ServiceManager::systemdUser,
         "exit 5",
         {{"--user", "stop", "api.service"}},
         "systemctl stop api.service failed."},
    };
    for (const auto& c : cases) {
        ServicesFixture f;
        ToolPaths paths;
        paths.systemctl = {f.tools.add("systemctl", c.body)};
        // launchctl is made available only to show that systemd units never reach it.
        paths.launchctl = {f.tools.add("launchctl", "")};
        auto store = f.makeStoreWithTools(paths);
        ListeningPort p = f.runningPort(100, 5432);
        p.service = c.unit;
        p.serviceManager = c.manager;
        f.run(store->stop(p));
        // The manager alone decides the arguments. systemdUser adds --user, even for a unit whose
        // name starts with homebrew.
        EXPECT_EQ(f.tools.calls("systemctl"), c.systemctl) << c.unit;
        // Text on stderr is reported after a "systemctl stop: " prefix. A silent non-zero exit
        // gets a generic message naming the unit.
        EXPECT_EQ(store->error.get(), c.error) << c.unit;
        EXPECT_TRUE(f.tools.calls("launchctl").empty());
        EXPECT_TRUE(f.processSignals.sent.empty()) << "systemd would start it again";
        EXPECT_EQ(f.scans, 1);
    }
}

TEST(StopPort, WorkerIsPolledAndGetsItsOwnSIGTERMAtPoll20) {
    struct Case {
        const char* name;
        int32_t workerParent;
        bool workerExitsOnTerm;
        Signals signals;
        // The times fit polls 100 ms apart. The worker's own SIGTERM comes at the 20th poll (2000
        // ms), and its exit is seen at 2100 ms. A worker that never exits is given up at 4000 ms.
        std::chrono::milliseconds elapsed; // polls, then the 0.5 s pause
    } cases[] = {
        {"exits at its SIGTERM", 100, true, {{100, SIGTERM}, {101, SIGTERM}}, 2100ms + 500ms},
        {"never exits", 100, false, {{100, SIGTERM}, {101, SIGTERM}}, 4000ms + 500ms},
        {"no longer our child", 1, true, {{100, SIGTERM}}, 500ms},
    };
    for (const auto& c : cases) {
        ServicesFixture f;
        auto store = f.makeStore();
        ListeningPort p = f.runningPort(100, 8000);
        p.workerPID = 101;
        // A worker whose parent is 1 is no longer the stopped process's child. It is neither
        // polled nor signalled, which leaves only the 500 ms pause.
        f.processSignals.add(101, {.parent = c.workerParent, .exitsOnTerm = c.workerExitsOnTerm});
        // The parent's SIGTERM does not stop the worker that holds the socket.
        f.run(store->stop(p));
        EXPECT_EQ(f.processSignals.sent, c.signals) << c.name;
        EXPECT_EQ(f.executor.elapsed(), c.elapsed) << c.name;
        EXPECT_EQ(f.scans, 1) << c.name;
    }
}

TEST(StopPort, WorkerThatIsGoneEndsTheWaitAtOnce) {
    ServicesFixture f;
    auto store = f.makeStore();
    ListeningPort p = f.runningPort(100, 8000);
    // Because the worker is missing from the table, the first poll ends the wait and adds no time.
    p.workerPID = 101; // not in the table
    f.run(store->stop(p));
    EXPECT_EQ(f.processSignals.sent, (Signals{{100, SIGTERM}}));
    EXPECT_EQ(f.executor.elapsed(), 500ms);
}

// A row the scans named by a worker: the parent that holds its socket too is signalled first,
// then every worker of it; a holder that is no child of theirs is left alone.
TEST(StopPort, ParentHoldingTheSocketGoesFirstWithItsWorkers) {
    ServicesFixture f;
    auto store = f.makeStore();
    ListeningPort p = f.runningPort(101, 8000);
    f.processSignals.processes[101].parent = 100;
    f.processSignals.add(100, {.parent = 1});
    f.processSignals.add(102, {.parent = 100});
    f.processSignals.add(300, {.parent = 1});
    // Of the three processes sharing the socket, 100 is the row's parent and 102 is its child. 300
    // hangs from PID 1, so it is left out.
    f.socketSharers[101] = {100, 102, 300};
    f.run(store->stop(p));
    // The parent is signalled first, then the row's own PID, then the parent's other worker.
    EXPECT_EQ(f.processSignals.sent, (Signals{{100, SIGTERM}, {101, SIGTERM}, {102, SIGTERM}}));
    EXPECT_FALSE(store->error.get());
}

TEST(StopAll, StopsOnePortPerPlainProcessAndNamesEveryFailure) {
    ServicesFixture f;
    auto store = f.makeStore();
    ListeningPort web = f.runningPort(100, 3000, "/home/dev/web");
    // The same PID on a second port must be held and signalled only once.
    ListeningPort webAgain = web;
    webAgain.port = 3001;
    ListeningPort api = f.runningPort(200, 4000, "/home/dev/api");
    f.processSignals.processes[200].failure = EPERM;
    ListeningPort docs = f.runningPort(300, 5000, "/home/dev/docs");
    docs.args.reset();
    ListeningPort container = f.runningPort(400, 8080);
    container.container = "db · postgres:16";
    ListeningPort service = f.runningPort(500, 5432);
    service.service = "homebrew.mxcl.postgresql@16";
    ListeningPort runtime = f.runningPort(600, 6000);
    runtime.command = "com.docker.backend";
    ListeningPort root = f.runningPort(700, 7000, "/");
    ListeningPort redis = f.runningPort(800, 6379, "/");
    redis.command = "redis-server";
    // The store's own PID is among the rows and must never be held.
    ListeningPort self = f.runningPort(static_cast<int32_t>(getpid()), 9000);

    f.run(store->stopAll({web, webAgain, api, docs, container, service, runtime, root, redis, self}));

    // api and docs are the only failures. The / row whose command is node is not held, while
    // redis-server in / is.
    EXPECT_EQ(f.processSignals.held, (std::vector<int32_t>{100, 200, 800}));
    EXPECT_EQ(f.processSignals.sent, (Signals{{100, SIGTERM}, {800, SIGTERM}}));
    // Failures are named by folder and joined with commas.
    EXPECT_EQ(store->error.get(), "Couldn't stop api, docs.");
    EXPECT_EQ(f.scans, 1);
}

TEST(StopAll, NothingToStopStillPausesAndRescans) {
    ServicesFixture f;
    auto store = f.makeStore();
    ListeningPort container = f.runningPort(400, 8080);
    container.container = "db · postgres:16";
    ListeningPort service = f.runningPort(500, 5432);
    // This label has no homebrew prefix. It is still neither held nor signalled.
    service.service = "com.example.agent";
    store->error = std::string("kept");
    f.run(store->stopAll({container, service}));
    EXPECT_TRUE(f.processSignals.held.empty());
    EXPECT_EQ(f.scans, 1);
    EXPECT_EQ(f.executor.elapsed(), 500ms);
    // When nothing was stopped, the earlier error is left as it was, yet the pause and the rescan
    // still happen.
    EXPECT_EQ(store->error.get(), "kept");
}

} // namespace
} // namespace quaymark
