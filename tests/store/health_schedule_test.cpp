#include "store/health_rules.h"
#include "store/port_store_test_access.h"
#include "store_fixture.h"
#include "support/listener_process.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>

namespace quaymark {

using namespace std::chrono_literals;

TEST(HealthRules, DueOnlyAfterMoreThanThirtySeconds) {
    const Date now = Date(1'700'000'000s);
    EXPECT_TRUE(HealthRules::isDue(std::nullopt, now));
    EXPECT_FALSE(HealthRules::isDue(now - 30s, now));
    EXPECT_TRUE(HealthRules::isDue(now - 30001ms, now));
    EXPECT_FALSE(HealthRules::isDue(now - 1s, now));
    EXPECT_FALSE(HealthRules::isDue(now, now));
}

TEST(HealthRules, ValidatedPathKeepsOnlySafePaths) {
    const std::string longest = "/" + std::string(199, 'a');
    const struct {
        std::string text;
        std::string path;
    } cases[] = {
        {"/health", "/health"},
        {" \t/health\t ", "/health"},
        {"\xc2\xa0/health", "/health"}, // a no-break space is trimmed too
        {longest, longest},
        {longest + "a", "/"},
        {"health", "/"},
        {"/with space", "/"},
        {"/caf\xc3\xa9", "/"},
        {"/health\n", "/"},
        {"", "/"},
        {"/", "/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HealthRules::validatedPath(c.text), c.path) << c.text;
}

namespace {

using test::devPort;

// A store whose probes answer what the test says, and record what they were asked.
struct HealthSchedule : ::testing::Test, test::StoreFixture {
    struct Probe {
        int64_t port;
        std::string path;
        std::chrono::milliseconds timeout;
        bool operator==(const Probe&) const = default;
    };
    std::mutex mutex; // probes run on the executor's jobs
    std::vector<Probe> probes;
    std::map<int64_t, HealthCheck::Result> replies;

    HealthSchedule() {
        PortStore::Services services(executor, executor.clock(), defaults);
        services.scanner = [this] { return nextAnswer(); };
        services.startScanLoop = false;
        services.healthProbe = [this](int64_t port, std::string_view path,
                                      std::chrono::milliseconds timeout) {
            std::lock_guard lock(mutex);
            probes.push_back({port, std::string(path), timeout});
            auto it = replies.find(port);
            return it == replies.end() ? HealthCheck::Result{Health::unknown(), std::nullopt} : it->second;
        };
        store = PortStore::create(std::move(services));
    }

    // One whole pass; the ports it probed.
    std::vector<int64_t> pass() {
        probes.clear();
        spawn(executor, PortStoreTestAccess::runHealthChecks(*store));
        executor.settle();
        std::vector<int64_t> probed;
        for (const auto& p : probes)
            probed.push_back(p.port);
        return probed;
    }
};

HealthCheck::Result answered(int64_t code, std::optional<int64_t> ms) {
    return {Health::responding(code), ms};
}

} // namespace

TEST_F(HealthSchedule, ProbesVisibleDevServersAtMostEveryThirtySeconds) {
    ListeningPort database = devPort(2, 5432, "postgres");
    ListeningPort hidden = devPort(3, 4000, "node", "/");
    replies[3000] = answered(200, 5);
    scan({devPort(1, 3000), database, hidden});
    EXPECT_EQ(pass(), (std::vector<int64_t>{3000}));
    EXPECT_EQ(probes[0], (Probe{3000, "/", 1500ms}));
    EXPECT_EQ(store->health.get().count(RowId(2, 5432)), 0u);
    EXPECT_EQ(store->health.get().count(RowId(3, 4000)), 0u);

    executor.advance(30s);
    EXPECT_TRUE(pass().empty()) << "exactly 30 seconds is not due";
    executor.advance(1ms);
    EXPECT_EQ(pass(), (std::vector<int64_t>{3000}));

    // Shown with every port, the hidden dev server is probed too; the database never.
    store->showAll = true;
    EXPECT_EQ(pass(), (std::vector<int64_t>{4000}));

    // A restarted server (new PID) is a new key, probed at once.
    scan({devPort(9, 3000)});
    EXPECT_EQ(pass(), (std::vector<int64_t>{3000}));
}

TEST_F(HealthSchedule, ResultsReplaceAndPrune) {
    scan({devPort(1, 3000), devPort(2, 3001)});
    replies[3000] = answered(200, 12);
    replies[3001] = {Health::serverError(503), 40};
    pass();
    EXPECT_EQ(store->health.get(), (std::map<RowId, Health>{{RowId(1, 3000), Health::responding(200)},
                                                            {RowId(2, 3001), Health::serverError(503)}}));
    EXPECT_EQ(store->responseTimes.get(),
              (std::map<RowId, int64_t>{{RowId(1, 3000), 12}, {RowId(2, 3001), 40}}));

    // A port that stops answering over HTTP loses its time; one that vanished while its probe ran
    // is still stored.
    replies[3000] = {Health::noResponse(), std::nullopt};
    replies[3001] = answered(200, 7);
    executor.advance(31s);
    spawn(executor, PortStoreTestAccess::runHealthChecks(*store));
    executor.runReady();
    ASSERT_EQ(executor.heldJobCount(), 2u);
    answers = {{devPort(2, 3001)}};
    spawn(executor, store->refresh());
    executor.runReady();
    executor.releaseJob(2); // the scan finishes first
    executor.runReady();
    ASSERT_EQ(store->ports.get().size(), 1u);
    executor.settle();
    EXPECT_EQ(store->health.get(), (std::map<RowId, Health>{{RowId(1, 3000), Health::noResponse()},
                                                            {RowId(2, 3001), Health::responding(200)}}));
    EXPECT_EQ(store->responseTimes.get(), (std::map<RowId, int64_t>{{RowId(2, 3001), 7}}));

    // Nothing due: nothing is written, stale entries stay.
    scan({});
    int changes = 0;
    auto watch = store->health.observe([&] { ++changes; });
    EXPECT_TRUE(pass().empty());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(store->health.get().size(), 2u);

    // The next pass that probes something prunes them.
    scan({devPort(5, 5173)});
    EXPECT_EQ(pass(), (std::vector<int64_t>{5173}));
    EXPECT_EQ(store->health.get(), (std::map<RowId, Health>{{RowId(5, 5173), Health::unknown()}}));
    EXPECT_TRUE(store->responseTimes.get().empty());
}

TEST_F(HealthSchedule, AFewProbesAtATimeWithinOneTimeOut) {
    std::vector<ListeningPort> servers;
    for (int i = 0; i < 40; ++i)
        servers.push_back(devPort(100 + i, 3000 + i));
    scan(servers);
    spawn(executor, PortStoreTestAccess::runHealthChecks(*store));
    executor.runReady();
    EXPECT_EQ(executor.heldJobCount(), HealthRules::kProbesAtOnce);
    // One done: the next starts in its place.
    executor.releaseJob(0);
    executor.runReady();
    EXPECT_EQ(executor.heldJobCount(), HealthRules::kProbesAtOnce);
    EXPECT_TRUE(store->health.get().empty()) << "results are applied together when all are in";
    // Once a time-out has passed since the pass began, none starts any more: the pass ends with
    // the probes under way, and the ports it did not reach are the next pass's.
    executor.clock().advance(HealthRules::kProbeTimeout);
    executor.releaseJob(0);
    executor.runReady();
    EXPECT_EQ(executor.heldJobCount(), HealthRules::kProbesAtOnce - 1);
    executor.settle();
    const size_t reached = HealthRules::kProbesAtOnce + 1;
    EXPECT_EQ(store->health.get().size(), reached);
    EXPECT_EQ(pass().size(), servers.size() - reached);
    EXPECT_EQ(store->health.get().size(), servers.size());
}

TEST_F(HealthSchedule, APortThatDoesNotAnswerIsProbedLessOften) {
    replies[3000] = answered(200, 5);
    replies[3001] = {Health::noResponse(), std::nullopt};
    replies[3002] = {Health::unknown(), std::nullopt};
    scan({devPort(1, 3000), devPort(2, 3001), devPort(3, 3002)});
    // A pass every second; the seconds between one port's probes.
    std::map<int64_t, std::vector<int>> gaps;
    std::map<int64_t, int> last;
    const auto run = [&](int seconds) {
        for (int i = 0; i < seconds; ++i) {
            executor.advance(1s);
            const int now = static_cast<int>(
                std::chrono::duration_cast<std::chrono::seconds>(executor.elapsed()).count());
            for (const int64_t port : pass()) {
                if (last.count(port)) gaps[port].push_back(now - last[port]);
                last[port] = now;
            }
        }
    };
    run(1400);
    // Each miss doubles the wait, up to eight minutes; a port that answers keeps the 30 seconds.
    EXPECT_EQ(gaps[3001], (std::vector<int>{61, 121, 241, 481, 481}));
    EXPECT_EQ(gaps[3002], gaps[3001]);
    EXPECT_EQ(gaps[3000].size(), 1399u / 31);
    EXPECT_TRUE(std::all_of(gaps[3000].begin(), gaps[3000].end(), [](int gap) { return gap == 31; }));

    // An answer brings the plain interval back; a new path is tried at once, and its port is then
    // probed as one that never missed.
    replies[3001] = answered(200, 9);
    gaps.clear();
    run(700);
    ASSERT_GE(gaps[3001].size(), 3u);
    EXPECT_EQ(gaps[3001].front(), 481) << "the wait it had still to sit out";
    EXPECT_TRUE(std::all_of(gaps[3001].begin() + 1, gaps[3001].end(), [](int gap) { return gap == 31; }));
    probes.clear();
    store->setHealthPath("/up", devPort(3, 3002));
    executor.settle();
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_EQ(probes[0].path, "/up");
    last[3002] =
        static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(executor.elapsed()).count());
    gaps.clear();
    run(100);
    EXPECT_EQ(gaps[3002], (std::vector<int>{61})) << "one miss since the new path";
}

TEST_F(HealthSchedule, PortsThatAnswerGoFirstAndTheQuietOnesLast) {
    std::vector<ListeningPort> servers;
    for (int i = 0; i < 20; ++i) {
        servers.push_back(devPort(100 + i, 3000 + i));
        if (i >= 10) replies[3000 + i] = answered(200, 1);
    }
    scan(servers);
    pass();
    // Ten that missed once, ten that answered, and a new one, all due.
    servers.insert(servers.begin(), devPort(99, 2000));
    scan(servers);
    executor.advance(61s);
    probes.clear();
    spawn(executor, PortStoreTestAccess::runHealthChecks(*store));
    executor.runReady();
    std::vector<int64_t> first;
    {
        std::lock_guard lock(mutex);
        EXPECT_TRUE(probes.empty());
    }
    while (executor.heldJobCount() > 0 && first.size() < 12) {
        executor.releaseJob(0);
        std::lock_guard lock(mutex);
        first.push_back(probes.back().port);
    }
    EXPECT_EQ(first,
              (std::vector<int64_t>{3010, 3011, 3012, 3013, 3014, 3015, 3016, 3017, 3018, 3019, 2000, 3000}));
    executor.settle();
}

TEST_F(HealthSchedule, TheRefreshDoesNotWaitForThePass) {
    store->isMenuOpen = true;
    std::vector<ListeningPort> servers;
    for (int i = 0; i < 3; ++i)
        servers.push_back(devPort(100 + i, 3000 + i));
    answers = {servers};
    bool refreshed = false;
    spawn(executor, store->refresh(), [&] { refreshed = true; });
    executor.runReady();
    executor.releaseJob(0); // the scan
    executor.runReady();
    EXPECT_TRUE(refreshed);
    EXPECT_EQ(executor.heldJobCount(), 3u) << "the probes go on";
    // The loop's next refresh starts no second pass while one runs.
    refreshed = false;
    spawn(executor, store->refresh(), [&] { refreshed = true; });
    executor.runReady();
    executor.releaseJob(3);
    executor.runReady();
    EXPECT_TRUE(refreshed);
    EXPECT_EQ(executor.heldJobCount(), 3u);
    executor.settle();
    EXPECT_EQ(store->health.get().size(), 3u);
    EXPECT_EQ(scans, 2);
}

TEST_F(HealthSchedule, SettingAPath) {
    const std::string longest = "/" + std::string(199, 'a');
    const struct {
        std::string text;
        std::optional<std::string> stored;
    } cases[] = {
        {" \t/health\t", "/health"},    {longest, longest},
        {"health", std::nullopt},       {"/a b", std::nullopt},
        {"/caf\xc3\xa9", std::nullopt}, {longest + "a", std::nullopt},
        {"/health\n", std::nullopt},    {"/", std::nullopt},
    };
    ListeningPort server = devPort(1, 3000);
    ListeningPort other = devPort(2, 3001);
    scan({server, other});
    for (const auto& c : cases) {
        store->setHealthPath("/old", server);
        executor.settle();
        probes.clear();
        int changes = 0;
        auto watch = store->healthPaths.observe([&] { ++changes; });
        store->setHealthPath(c.text, server);
        EXPECT_EQ(changes, 1) << c.text;
        const auto stored = defaults.dictionary("healthPaths");
        ASSERT_TRUE(stored) << c.text;
        if (c.stored) {
            EXPECT_EQ(store->healthPaths.get(), (std::map<std::string, std::string>{{"3000", *c.stored}}))
                << c.text;
            EXPECT_EQ(*stored, (Defaults::Value{{"3000", *c.stored}})) << c.text;
        } else {
            EXPECT_TRUE(store->healthPaths.get().empty()) << c.text;
            EXPECT_EQ(*stored, Defaults::Value::object()) << c.text;
        }
        EXPECT_EQ(store->healthPath(3000), c.stored.value_or("/"));
        // Probed at once with the new path; the other port only when due.
        executor.settle();
        ASSERT_EQ(probes.size(), 1u) << c.text;
        EXPECT_EQ(probes[0], (Probe{3000, c.stored.value_or("/"), 1500ms})) << c.text;
    }
    EXPECT_EQ(store->healthPath(4000), "/");
    // The path belongs to the number: a new server there uses it.
    store->setHealthPath("/up", server);
    executor.settle();
    scan({devPort(7, 3000)});
    EXPECT_EQ(pass(), (std::vector<int64_t>{3000}));
    EXPECT_EQ(probes[0].path, "/up");
}

TEST_F(HealthSchedule, RefreshProbesOnlyWhileSomethingShowsPorts) {
    scan({devPort(1, 3000)});
    EXPECT_TRUE(probes.empty());
    store->isMenuOpen = true;
    scan({devPort(1, 3000)});
    EXPECT_EQ(probes.size(), 1u);
    store->isMenuOpen = false;
    store->isWindowVisible = true;
    scan({devPort(2, 3000)});
    EXPECT_EQ(probes.size(), 2u);
}

// The store's own probe against real servers: one answers HTTP, one closes without a word.
TEST(HealthScheduleLive, ProbesLiveServersWhileThePanelIsOpen) {
    test::ListenerProcess web({"--http", "127.0.0.1:0"});
    test::ListenerProcess silent({"127.0.0.1:0"});
    test::StoreFixture f;
    auto store = f.makeStore();
    const ListeningPort webPort = devPort(web.pid(), web.ports().at(0));
    const ListeningPort silentPort = devPort(silent.pid(), silent.ports().at(0));
    store->isMenuOpen = true;
    f.scan({webPort, silentPort});
    EXPECT_EQ(store->health.get(), (std::map<RowId, Health>{{webPort.id(), Health::responding(200)},
                                                            {silentPort.id(), Health::unknown()}}));
    EXPECT_EQ(store->responseTimes.get().count(webPort.id()), 1u);
    EXPECT_EQ(store->responseTimes.get().count(silentPort.id()), 0u);
}

} // namespace quaymark
