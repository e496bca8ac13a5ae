/*
 * Runs PortStore::stop against real processes the test starts, with the store on a manual executor
 * that is settled and moved from timer to timer until the stop task finishes. Each test builds the
 * row the way a scan would, or takes it from PortScanner::scan. It then checks the store's error
 * text and that the processes, watched through pidfds or waited on as children, end.
 */
#include "store_fixture.h"

#include "discovery/port_scanner.h"
#include "os/pidfd.h"
#include "support/listener_process.h"
#include "support/patience.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/wait.h>

namespace quaymark {
namespace {

// The impostor shares the listener's PID and start time and differs only in one extra argument. It
// must be refused with an error, and the listener must keep running. The true row must then end
// the listener by SIGTERM.
TEST(StopRealProcess, StopsTheDevServerAndRefusesARecordThatIsNotIt) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "shop");
    test::ListenerProcess listener({"127.0.0.1:0"}, dir / "shop");

    // The record as a scan would make it, from the real process table and the real clock.
    auto details = PortScanner::fetchProcessDetails(std::to_string(listener.pid()));
    ASSERT_EQ(details.count(listener.pid()), 1u);
    ListeningPort port =
        test::devPort(listener.pid(), listener.ports()[0], "test_listener", (dir / "shop").string());
    port.args = details[listener.pid()].args;
    // The start time is the real clock minus the reported uptime in seconds. For example, an
    // uptime of 1.5 gives a start 1.5 seconds before now, as a scan would record it.
    port.startedAt =
        SystemClock::shared().now() - std::chrono::duration_cast<Date::duration>(
                                          std::chrono::duration<double>(details[listener.pid()].uptime));

    test::StoreFixture f;
    PortStore::Services services(f.executor, SystemClock::shared(), f.defaults);
    services.scanner = [&f] { return f.nextAnswer(); };
    services.startScanLoop = false;
    f.store = PortStore::create(std::move(services));
    // The loop ends when the task is done or when advanceToNextTimer returns false. A task that
    // never finishes therefore fails the expectations that follow instead of spinning here.
    auto run = [&f](Task<void> task) {
        auto handle = spawn(f.executor, std::move(task));
        f.executor.settle();
        while (!handle.isDone() && f.executor.advanceToNextTimer())
            f.executor.settle();
    };

    ListeningPort impostor = port;
    impostor.args = *port.args + " --other";
    run(f.store->stop(impostor));
    EXPECT_EQ(f.store->error.get(), "PID " + std::to_string(listener.pid()) +
                                        " now belongs to a different process \u2014 nothing was stopped.");
    // Signal 0 sends nothing; a zero result only shows the PID still exists.
    ASSERT_EQ(::kill(listener.pid(), 0), 0) << "the listener must still run";

    run(f.store->stop(port));
    EXPECT_EQ(f.store->error.get(), std::nullopt);
    const int status = listener.waitForExit();
    // The listener must die from SIGTERM itself, not exit with a status of its own.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

// A pre-forked server's workers hold its socket and outlive it: a stop of its row ends them all.
TEST(StopRealProcess, APreForkedServerStopsWithAllItsWorkers) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "shop");
    test::ListenerProcess server({"--workers=3", "127.0.0.1:0"}, dir / "shop");
    ASSERT_EQ(server.children().size(), 3u);
    // The pidfds are taken before the stop, so each names its own process even if a PID is reused
    // afterwards.
    const std::vector<UniqueFd> watched = server.heldWithChildren();
    const auto scanned = PortScanner::scan();
    const auto row = std::find_if(scanned.begin(), scanned.end(),
                                  [&](const ListeningPort& p) { return p.port == server.ports()[0]; });
    ASSERT_NE(row, scanned.end());
    // The test needs the scanned row to name the parent; when a worker's PID names it instead, the
    // case does not apply.
    if (row->pid != server.pid()) GTEST_SKIP() << "PIDs wrapped: a worker names the row";

    test::StoreFixture f;
    PortStore::Services services(f.executor, SystemClock::shared(), f.defaults);
    services.scanner = [&f] { return f.nextAnswer(); };
    services.startScanLoop = false;
    f.store = PortStore::create(std::move(services));
    auto handle = spawn(f.executor, f.store->stop(*row));
    f.executor.settle();
    while (!handle.isDone() && f.executor.advanceToNextTimer())
        f.executor.settle();

    EXPECT_EQ(f.store->error.get(), std::nullopt);
    // Each was sent its own SIGTERM, so each ends.
    for (const UniqueFd& process : watched)
        EXPECT_TRUE(pidfdExitsWithin(process, test::kPatience));
}

// A pre-forked server whose parent bound its socket after the scans last read it shows as its
// first worker, the other workers sharing its socket. Stopping that row ends the parent too,
// which would otherwise start a new worker for each that ends and keep the port.
TEST(StopRealProcess, APreForkedServerSeenThroughItsWorkerStopsWhole) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "shop");
    test::ListenerProcess server({QUAYMARK_TEST_DATA_DIR "/preforked_server.py", "127.0.0.1:0"}, dir / "shop",
                                 "/usr/bin/python3");
    std::vector<pid_t> workers = server.children();
    ASSERT_EQ(workers.size(), 3u);
    // Sorting puts the lowest PID first; that worker stands in the row as the socket's owner.
    std::sort(workers.begin(), workers.end());
    const std::vector<UniqueFd> watched = server.heldWithChildren();

    auto details = PortScanner::fetchProcessDetails(std::to_string(workers[0]));
    ASSERT_EQ(details.count(workers[0]), 1u);
    ListeningPort row = test::devPort(workers[0], server.ports()[0], "python3", (dir / "shop").string());
    row.args = details[workers[0]].args;
    row.startedAt =
        SystemClock::shared().now() -
        std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(details[workers[0]].uptime));
    // The other two workers are listed as sharing the socket with the worker the row names.
    row.sharingPIDs = {workers[1], workers[2]};

    test::StoreFixture f;
    PortStore::Services services(f.executor, SystemClock::shared(), f.defaults);
    services.scanner = [&f] { return f.nextAnswer(); };
    services.startScanLoop = false;
    f.store = PortStore::create(std::move(services));
    auto handle = spawn(f.executor, f.store->stop(row));
    f.executor.settle();
    while (!handle.isDone() && f.executor.advanceToNextTimer())
        f.executor.settle();

    EXPECT_EQ(f.store->error.get(), std::nullopt);
    // ASSERT ends the test here if the parent survives, since the worker checks would mean little
    // then.
    ASSERT_TRUE(pidfdExitsWithin(watched[0], std::chrono::seconds(10))) << "the parent must go";
    for (size_t i = 1; i < watched.size(); ++i)
        EXPECT_TRUE(pidfdExitsWithin(watched[i], std::chrono::seconds(10)));
    // A normal exit with status 0, rather than death by signal, shows the parent took the stop and
    // exited on its own.
    const int status = server.waitForExit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the parent stopped its workers: " << status;
}

} // namespace
} // namespace quaymark
