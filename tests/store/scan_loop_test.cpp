/*
 * Checks the store's periodic scan and what each scan publishes, driving a fixture-owned executor
 * and clock by hand and feeding it canned listener lists. Tests count announcements per observable
 * property (ports, cpuHistory, downWatchedPorts, events, error) to show that only real changes are
 * told. They also cover the relevance filter, out-of-order refreshes, failed scans and the
 * one-time scan-problem banner. The `PortStoreTestAccess` helper reads counters the store does not
 * expose.
 */
#include "store/port_store_test_access.h"
#include "store_fixture.h"

#include <gtest/gtest.h>

using namespace quaymark;
using namespace quaymark::test;
using namespace std::chrono_literals;

TEST(ScanLoop, RescansEveryFiveSecondsOrTwoWhileSomethingShowsPorts) {
    StoreFixture f;
    auto store = f.makeStore(/*loop=*/true);
    // makeStore only queues the first scan; `settle` is what runs it.
    EXPECT_EQ(f.scans, 0) << "the first scan waits for the constructor to return";
    f.executor.settle();
    EXPECT_EQ(f.scans, 1);
    EXPECT_TRUE(PortStoreTestAccess::hasScanned(*store));
    EXPECT_EQ(f.executor.nextTimerDelay(), Executor::Duration(5s));

    store->isMenuOpen = true;
    // The flag is read when a pause is chosen, so the five-second timer already waiting keeps its
    // length and only the following pause drops to two seconds.
    EXPECT_EQ(f.executor.nextTimerDelay(), Executor::Duration(5s)) << "a running pause is not shortened";
    f.executor.advance(5s);
    f.executor.settle();
    EXPECT_EQ(f.scans, 2);
    EXPECT_EQ(f.executor.nextTimerDelay(), Executor::Duration(2s));

    store->isMenuOpen = false;
    // A visible window alone also keeps the two-second pace, as the next delay shows.
    store->isWindowVisible = true;
    f.executor.advance(2s);
    f.executor.settle();
    EXPECT_EQ(f.scans, 3);
    EXPECT_EQ(f.executor.nextTimerDelay(), Executor::Duration(2s));

    store->stopScanLoop();
    // `runReady` lets the stopped loop unwind; afterwards no task is alive and no fourth scan has
    // happened.
    f.executor.runReady();
    EXPECT_EQ(f.executor.liveTaskCount(), 0u);
    EXPECT_TRUE(f.executor.isIdle());
    EXPECT_EQ(f.scans, 3);
}

TEST(ScanLoop, EachScanTellsOnlyWhatChangedAndEachPropertyOnce) {
    StoreFixture f;
    auto store = f.makeStore();
    int portsTold = 0, cpuTold = 0, downTold = 0;
    auto a = store->ports.observe([&] { ++portsTold; });
    auto b = store->cpuHistory.observe([&] { ++cpuTold; });
    auto c = store->downWatchedPorts.observe([&] { ++downTold; });

    std::vector<ListeningPort> twenty;
    for (int i = 0; i < 20; ++i) {
        // Twenty distinct processes (ids 100 to 119), each with a reading, so twenty histories
        // grow in one scan.
        twenty.push_back(devPort(100 + i, 3000 + i));
        twenty.back().cpu = 1.5;
    }
    f.scan(twenty);
    EXPECT_EQ(cpuTold, 1) << "twenty new samples, one announcement";
    // Equal ports are not announced again, but cpuHistory is, since every scan appends fresh
    // samples.
    f.scan(twenty);
    EXPECT_EQ(portsTold, 1) << "an equal list tells nobody";
    EXPECT_EQ(cpuTold, 2);
    EXPECT_EQ(downTold, 0) << "nothing went down";

    auto db = devPort(11, 5432, "postgres");
    // The twenty histories are pruned here because those processes stopped listening, which is the
    // third cpu announcement; the repeat scan changes nothing.
    f.scan({db});
    f.scan({db});
    EXPECT_EQ(portsTold, 2);
    EXPECT_EQ(cpuTold, 3) << "pruned once; no readings after that, no change";
    auto web = devPort(10, 3000);
    f.scan({db, web});
    // Same two ports swapped: counted as a change, bringing ports announcements from 2 to 4.
    f.scan({web, db});
    EXPECT_EQ(portsTold, 4) << "a list that differs only in order is a change";

    // Two watched ports stop in one scan: one announcement.
    store->toggleWatch(web);
    // Both watched ports are about to vanish in one empty scan, so both enter the down set under a
    // single announcement.
    store->toggleWatch(db);
    downTold = 0;
    f.scan({});
    EXPECT_EQ(store->downWatchedPorts.get(), (std::set<int64_t>{3000, 5432}));
    EXPECT_EQ(downTold, 1);
    f.scan({web});
    EXPECT_EQ(downTold, 2) << "3000 listens again";
    // Only one of the two down ports came back; repeating the scan leaves the set and the count
    // unchanged.
    f.scan({web});
    EXPECT_EQ(downTold, 2);
}

TEST(ScanLoop, CPUHistoryKeepsFortySamplesPerProcessAndOnlyForListeningOnes) {
    StoreFixture f;
    auto store = f.makeStore();
    auto a = devPort(10, 3000), b = devPort(10, 3001), other = devPort(20, 8000);
    // Two ports share process 10 and get the same reading each scan, so 41 scans give 41 samples;
    // the cap of 40 drops the first, leaving 2.0 through 41.0.
    for (int i = 1; i <= 41; ++i) {
        a.cpu = b.cpu = double(i);
        other.cpu = std::nullopt;
        f.scan({a, b, other});
    }
    const auto& samples = store->cpuHistory.get().at(10);
    ASSERT_EQ(samples.size(), 40u) << "one sample per scan, not one per port";
    EXPECT_EQ(samples.front(), 2.0);
    EXPECT_EQ(samples.back(), 41.0);
    EXPECT_FALSE(store->cpuHistory.get().count(20)) << "no reading, no history";
    EXPECT_EQ(PortStoreTestAccess::scanCount(*store), 41);

    // Process 10 stops listening, so both its history and its last-sampled entry go; when it
    // returns the history restarts from the single new reading.
    f.scan({other});
    EXPECT_FALSE(store->cpuHistory.get().count(10));
    EXPECT_FALSE(PortStoreTestAccess::lastSampled(*store).count(10));
    a.cpu = 7;
    f.scan({a});
    EXPECT_EQ(store->cpuHistory.get().at(10), std::vector<double>{7});
}

TEST(ScanLoop, ADownWatchedPortThatListensAgainIsCleared) {
    StoreFixture f;
    auto store = f.makeStore();
    // Assigned directly: only 3000 listens in the scan, so 4000 stays marked down.
    store->downWatchedPorts = {3000, 4000};
    f.scan({devPort(10, 3000)});
    EXPECT_EQ(store->downWatchedPorts.get(), std::set<int64_t>{4000});
}

TEST(ScanLoop, VisiblePortsFollowTheRelevanceRuleUnlessShowAll) {
    StoreFixture f;
    auto store = f.makeStore();
    // The `gopls` command and a working directory of "/" are what make these two ports hidden
    // unless `showAll` is set.
    auto noise = devPort(30, 4100, "gopls");
    auto root = devPort(31, 4200, "daemon", "/");
    auto web = devPort(32, 5000);
    f.scan({noise, root, web});
    EXPECT_EQ(store->visiblePorts(), std::vector<ListeningPort>{web});
    store->showAll = true;
    EXPECT_EQ(store->visiblePorts(), (std::vector<ListeningPort>{noise, root, web}));
    EXPECT_EQ(store->visiblePortsInPlace().size(), 3u);

    // The list without copies points into the records the store holds now, also after a scan
    // that found the very same ports and told nobody.
    store->showAll = false;
    // Checked on both passes, so the pointer must match the store's current third record (web)
    // after an unannounced, equal rescan too.
    for (int scan = 0; scan < 2; ++scan) {
        ASSERT_EQ(store->visiblePortsInPlace().size(), 1u);
        EXPECT_EQ(store->visiblePortsInPlace().front(), &store->ports.get()[2]);
        f.scan({noise, root, web});
    }
}

// What the store works out of a record (its relevance, whether it serves the web) follows the
// record, not its id: the same process and port read differently on a later scan is judged anew.
TEST(ScanLoop, ARecordThatChangesUnderTheSameIdIsJudgedAnew) {
    StoreFixture f;
    auto store = f.makeStore();
    // Same process id and port throughout; only cwd and command differ between the three records.
    const auto atRoot = devPort(31, 4200, "node", "/");
    auto inProject = atRoot;
    inProject.cwd = "/home/dev/app";
    auto database = inProject;
    database.command = "postgres";
    f.scan({atRoot});
    EXPECT_TRUE(store->visiblePorts().empty());
    EXPECT_TRUE(store->isWeb(atRoot));
    f.scan({inProject});
    EXPECT_EQ(store->visiblePorts(), std::vector<ListeningPort>{inProject});
    f.scan({database});
    EXPECT_FALSE(store->isWeb(database));
    f.scan({atRoot});
    EXPECT_TRUE(store->visiblePorts().empty());
}

TEST(ScanLoop, RefreshesApplyInTheOrderTheirScansFinish) {
    StoreFixture f;
    auto store = f.makeStore();
    auto shop = devPort(10, 3000), api = devPort(20, 8000, "php", "/home/dev/api");
    f.scan({shop});

    // Two refreshes in flight; the scan started second finishes first.
    f.answers = {{shop, api}, {}};
    // Both refreshes start before either scan returns.
    spawn(f.executor, store->refresh());
    spawn(f.executor, store->refresh());
    f.executor.runReady();
    // The executor holds both scan jobs, so the test picks which one finishes first.
    ASSERT_EQ(f.executor.heldJobCount(), 2u);
    f.executor.releaseJob(1); // finds shop and api
    f.executor.runReady();
    EXPECT_EQ(store->ports.get(), (std::vector<ListeningPort>{shop, api}));
    f.executor.releaseJob(0); // finds nothing
    f.executor.runReady();
    EXPECT_TRUE(store->ports.get().empty());

    // Each diffed against the list in place when it applied: api started, then both stopped.
    const auto& events = store->events.get();
    // The first scan logged no event, since the total is three; index 2 holds the earlier start of
    // 8000 and indexes 0 and 1 the two later stops.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].started, true);
    EXPECT_EQ(events[2].port, 8000);
    EXPECT_FALSE(events[0].started);
    EXPECT_FALSE(events[1].started);
    // One scan from `f.scan` plus the two refreshes.
    EXPECT_EQ(PortStoreTestAccess::scanCount(*store), 3);
}

// A scan whose listener list did not come in time tells nothing: no port stopped, none started.
TEST(ScanLoop, AFailedScanKeepsEveryPortAndSaysNothing) {
    StoreFixture f;
    PortStore::Services services(f.executor, f.executor.clock(), f.defaults);
    bool failing = false;
    // Captures `failing` by reference, so the test can switch failure on and off between scans.
    services.scanner = [&]() -> PortScanner::ScanResult {
        if (failing) return PortScanner::ScanResult::failed("lsof did not answer within 5 seconds.");
        return f.nextAnswer();
    };
    services.startScanLoop = false;
    f.store = PortStore::create(std::move(services));
    auto web = devPort(10, 3000);
    f.scan({web});
    f.store->toggleWatch(web);
    const auto events = f.store->events.get();
    int portsTold = 0;
    auto observing = f.store->ports.observe([&] { ++portsTold; });

    failing = true;
    f.scan({});
    EXPECT_EQ(f.store->ports.get(), std::vector<ListeningPort>{web});
    EXPECT_EQ(portsTold, 0);
    // The failed scan is not treated as an empty list, so port 3000 is not marked down and no
    // event is added.
    EXPECT_TRUE(f.store->downWatchedPorts.get().empty()) << "the watched port did not stop";
    EXPECT_EQ(f.store->events.get(), events);
    EXPECT_EQ(f.store->error.get(), std::nullopt);

    // The next scan that answers is diffed against the ports from before.
    failing = false;
    f.scan({});
    // Diffed against {web}, the empty answer now marks 3000 down.
    EXPECT_EQ(f.store->downWatchedPorts.get(), std::set<int64_t>{3000});
}

// Without lsof every scan is empty; the banner says why, once, and a dismissed banner stays away.
TEST(ScanLoop, AScanProblemIsSaidOnce) {
    StoreFixture f;
    PortStore::Services services(f.executor, f.executor.clock(), f.defaults);
    services.scanner = [&f] { return f.nextAnswer(); };
    services.startScanLoop = false;
    int asked = 0;
    // Reports no problem on the first call and the lsof message on every later one.
    services.scanProblem = [&asked]() -> std::optional<std::string> {
        return ++asked == 1 ? std::nullopt : std::optional<std::string>("install lsof");
    };
    f.store = PortStore::create(std::move(services));
    std::vector<std::optional<std::string>> shown;
    for (int i = 0; i < 3; ++i) {
        f.scan({});
        shown.push_back(f.store->error.get());
        // Dismissing the banner clears it; the third scan still has a problem, yet the expected
        // third entry is empty, so it is not raised again.
        f.store->error = std::nullopt;
    }
    EXPECT_EQ(shown, (std::vector<std::optional<std::string>>{std::nullopt, "install lsof", std::nullopt}));
}
