/*
 * Tests the history of port starts and stops that the store keeps: how consecutive scans are
 * compared, how ports of one process fold into one entry, which ports are worth an entry and under
 * what name, and the cap on the list. It also checks that the history is stored as encoded data
 * under the "events" key. StoreFixture's scan feeds a list of listening ports as one finished
 * scan, and the executor's clock sets event dates.
 */
#include "store/record_json.h"
#include "store_fixture.h"

#include <gtest/gtest.h>

using namespace quaymark;
using namespace quaymark::test;
using namespace std::chrono_literals;

namespace {
// Returns the entry's main port together with its other ports, in ascending order, as the merges
// below show.
std::vector<int64_t> portsOf(const PortEvent& e) {
    return e.allPorts();
}
} // namespace

TEST(PortEvents, FirstScanRecordsNothingAndLaterOnesRecordStartsAndStops) {
    StoreFixture f;
    auto store = f.makeStore();
    auto a = devPort(10, 3000), b = devPort(20, 5173, "vite", "/home/dev/blog"), c = devPort(30, 8000, "php");
    // The first scan only sets a baseline, so nothing is recorded or stored.
    f.scan({a, b, c});
    EXPECT_TRUE(store->events.get().empty());
    EXPECT_FALSE(f.defaults.object("events"));

    f.executor.advance(100s);
    f.scan({a, c});
    ASSERT_EQ(store->events.get().size(), 1u);
    const PortEvent& stopped = store->events.get().front();
    EXPECT_FALSE(stopped.started);
    EXPECT_EQ(stopped.port, 5173);
    EXPECT_EQ(stopped.otherPorts, std::vector<int64_t>{});
    EXPECT_EQ(stopped.pid, 20);
    // The stop carries the name taken from the process's folder, its pid and the time of the scan.
    EXPECT_EQ(stopped.name, "blog");
    EXPECT_EQ(stopped.date, f.executor.clock().now());
    auto stored = f.defaults.data("events");
    ASSERT_TRUE(stored);
    EXPECT_EQ(decodeEvents(std::string(stored->begin(), stored->end())), store->events.get());
}

TEST(PortEvents, PortsOfOneProcessShareAnEntryAndMergeWithinSixtySeconds) {
    StoreFixture f;
    auto store = f.makeStore();
    f.scan({});
    // Two ports of pid 10 that appear together give one entry, with the ports listed in ascending
    // order whatever the scan order.
    f.scan({devPort(10, 3001), devPort(10, 3000)});
    ASSERT_EQ(store->events.get().size(), 1u);
    EXPECT_EQ(portsOf(store->events.get()[0]), (std::vector<int64_t>{3000, 3001}));
    const auto first = store->events.get()[0];

    // Ten seconds later, a new port of the same pid merges into that entry, which keeps its id and
    // date.
    f.executor.advance(10s);
    f.scan({devPort(10, 3000), devPort(10, 3001), devPort(10, 2999)});
    ASSERT_EQ(store->events.get().size(), 1u);
    const auto& merged = store->events.get()[0];
    EXPECT_EQ(portsOf(merged), (std::vector<int64_t>{2999, 3000, 3001}));
    EXPECT_EQ(merged.id, first.id);
    EXPECT_EQ(merged.date, first.date);

    f.executor.advance(60s); // exactly 60 s after the entry's time: no longer merged
    // The new port 4000 is no longer merged, so it opens a fresh entry at the front of the list,
    // newest first.
    f.scan({devPort(10, 3000), devPort(10, 3001), devPort(10, 2999), devPort(10, 4000)});
    ASSERT_EQ(store->events.get().size(), 2u);
    EXPECT_EQ(portsOf(store->events.get()[0]), std::vector<int64_t>{4000});
}

TEST(PortEvents, ScanKeyIsCommandAndPort) {
    StoreFixture f;
    auto store = f.makeStore();
    f.scan({devPort(10, 3000, "node")});
    // The key is command and port, so the same command under a new pid records nothing.
    f.scan({devPort(11, 3000, "node")});
    EXPECT_TRUE(store->events.get().empty()) << "a restart under a new pid is no change";

    // A different command on the port counts as both a stop of node and a start of bun, with the
    // start listed first.
    f.scan({devPort(12, 3000, "bun")});
    ASSERT_EQ(store->events.get().size(), 2u);
    EXPECT_TRUE(store->events.get()[0].started) << "started ahead of stopped on the same port";
    EXPECT_EQ(store->events.get()[0].pid, 12);
    EXPECT_FALSE(store->events.get()[1].started);
    EXPECT_EQ(store->events.get()[1].pid, 11);

    // Only the port numbers whose records changed are weighed, but a key held by an unchanged
    // record at that number still counts.
    f.scan({devPort(12, 3000, "bun"), devPort(40, 4000)});
    f.scan({devPort(12, 3000, "bun"), devPort(13, 3000, "bun"), devPort(40, 4000)});
    f.scan({devPort(13, 3000, "bun"), devPort(40, 4000)});
    // Only the 4000 start is added. At 3000, pid 12 leaves while pid 13 of the same command stays,
    // so the key is still present.
    ASSERT_EQ(store->events.get().size(), 3u);
    EXPECT_EQ(store->events.get()[0].port, 4000);
}

TEST(PortEvents, StopsMergeIntoARecentStopAndAMergeWithoutNewPortsKeepsThePort) {
    StoreFixture f;
    auto store = f.makeStore();
    PortEvent old;
    old.date = f.executor.clock().now() - 30s;
    old.port = 3000;
    old.pid = 10;
    old.name = "shop";
    old.started = false; // as stored by an older version: no otherPorts
    store->events = {old};
    f.scan({});
    // The start of 3000 and 3005 is a new entry, while their stop folds into the stop stored 30 s
    // earlier, keeping its id.
    f.scan({devPort(10, 3000), devPort(10, 3005)});
    f.scan({});
    ASSERT_EQ(store->events.get().size(), 2u) << "the start is new; the stops fold into the recent stop";
    EXPECT_TRUE(store->events.get()[0].started);
    EXPECT_EQ(store->events.get()[1].id, old.id);
    EXPECT_EQ(portsOf(store->events.get()[1]), (std::vector<int64_t>{3000, 3005}));

    StoreFixture g;
    auto other = g.makeStore();
    old.date = g.executor.clock().now();
    other->events = {old};
    g.scan({devPort(10, 3000)});
    // This stop adds no new port, so the merged entry keeps its port and reads its missing other
    // ports as empty.
    g.scan({});
    ASSERT_EQ(other->events.get().size(), 1u);
    EXPECT_EQ(other->events.get()[0].port, 3000);
    EXPECT_EQ(other->events.get()[0].otherPorts, std::vector<int64_t>{}) << "absent becomes an empty list";
}

TEST(PortEvents, NamesAndTheRelevanceRule) {
    struct Case {
        const char* what;
        ListeningPort port;
        std::optional<std::string> name; // nothing: no entry at all
    };
    // A container port is named by its container text rather than by its folder.
    auto container = devPort(1, 8080, "com.docker.backend", "/");
    container.container = "web · nginx:latest";
    const std::vector<Case> cases = {
        {"container text", container, "web · nginx:latest"},
        {"versioned folder", devPort(2, 3000, "node", "/opt/node/20.11.0"),
         devPort(2, 3000, "node", "/opt/node/20.11.0").displayName()},
        {"public folder", devPort(3, 3000, "php", "/Users/dev/shop/public"), "shop"},
        {"language server", devPort(4, 4100, "gopls"), std::nullopt},
        {"root folder", devPort(5, 4200, "daemon", "/"), std::nullopt},
    };
    for (const auto& c : cases) {
        StoreFixture f;
        auto store = f.makeStore();
        store->showAll = true; // the rule holds whatever the views show
        f.scan({});
        f.scan({c.port});
        if (!c.name) {
            EXPECT_TRUE(store->events.get().empty()) << c.what;
            continue;
        }
        ASSERT_EQ(store->events.get().size(), 1u) << c.what;
        EXPECT_EQ(store->events.get()[0].name, *c.name) << c.what;
    }
}

TEST(PortEvents, HistoryIsCappedAtAHundredAndUnchangedScansWriteNothing) {
    StoreFixture f;
    auto store = f.makeStore();
    std::vector<PortEvent> full(100);
    for (size_t i = 0; i < full.size(); ++i) {
        // Dates an hour or more in the past keep these seeded entries out of the 60 s merge
        // window.
        full[i].date = f.executor.clock().now() - std::chrono::hours(1 + i);
        full[i].pid = int32_t(1000 + i);
        full[i].port = int64_t(i);
    }
    store->events = full;
    f.scan({});
    // Two new starts push the two oldest seeded entries off, which keeps the list at 100 with the
    // newest first.
    f.scan({devPort(10, 3000), devPort(20, 4000)});
    const auto& events = store->events.get();
    ASSERT_EQ(events.size(), 100u);
    EXPECT_EQ(events[0].port, 3000);
    EXPECT_EQ(events[1].port, 4000);
    EXPECT_EQ(events[2].id, full[0].id);
    EXPECT_EQ(events[99].id, full[97].id);

    store->clearEvents();
    // Clearing removes the stored key instead of writing an empty list.
    EXPECT_FALSE(f.defaults.object("events"));
    f.scan({devPort(10, 3000), devPort(20, 4000)});
    EXPECT_TRUE(store->events.get().empty());
    EXPECT_FALSE(f.defaults.object("events")) << "a scan that changes nothing writes nothing";
}
