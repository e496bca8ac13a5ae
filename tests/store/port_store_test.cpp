/*
 * Tests the store's construction and lifetime: which published values views may assign, how stored
 * settings and encoded lists load from Defaults and what happens when they are invalid, how
 * termination stops tunnels, and how a running operation keeps the store alive. Fakes stand in for
 * login items and tunnel processes, and StoreFixture supplies the executor, clock and defaults.
 */
#include "platform/json_file_defaults.h"
#include "platform/login_items.h"
#include "store/port_store_test_access.h"
#include "store/record_json.h"
#include "store_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace quaymark;
using namespace quaymark::test;
using namespace std::chrono_literals;
using nlohmann::json;

namespace {

// Reports a fixed status; registering and unregistering always succeed and leave that status
// unchanged.
struct FakeLoginItems : LoginItems {
    Status value = Status::notRegistered;
    Status status() override { return value; }
    std::optional<std::string> registerApp() override { return std::nullopt; }
    std::optional<std::string> unregisterApp() override { return std::nullopt; }
    void openApprovalSettings() override {}
};

// Counts terminate calls through a counter the test owns, so several processes can share one
// count.
struct FakeTunnelProcess : TunnelProcess {
    int* terminated;
    explicit FakeTunnelProcess(int* t) : terminated(t) {}
    int32_t pid() const override { return 99; }
    void terminate() override { ++*terminated; }
};

// True when a value of the member's value type can be assigned to it, which separates settable
// members from those published read-only.
template <class P>
concept Assignable = requires(P& p, typename P::value_type v) {
    p = v;
};

// What views may set, and nothing else.
static_assert(Assignable<decltype(PortStore::showAll)> && Assignable<decltype(PortStore::error)> &&
              Assignable<decltype(PortStore::isMenuOpen)> &&
              Assignable<decltype(PortStore::isWindowVisible)> && Assignable<decltype(PortStore::events)> &&
              Assignable<decltype(PortStore::downWatchedPorts)>);
// These may not be assigned from outside the store; tests reach them through PortStoreTestAccess.
static_assert(!Assignable<decltype(PortStore::ports)> && !Assignable<decltype(PortStore::health)> &&
              !Assignable<decltype(PortStore::tunnels)> && !Assignable<decltype(PortStore::watchedPorts)> &&
              !Assignable<decltype(PortStore::stacks)> && !Assignable<decltype(PortStore::cpuHistory)> &&
              !Assignable<decltype(PortStore::launchAtLogin)> &&
              !Assignable<decltype(PortStore::responseTimes)> &&
              !Assignable<decltype(PortStore::healthPaths)>);

} // namespace

TEST(PortStore, FirstLaunchStartsEmpty) {
    StoreFixture f;
    FakeLoginItems login;
    login.value = LoginItems::Status::enabled;
    // The store is built by hand here to inject a login-items fake and to keep the scan loop from
    // starting.
    PortStore::Services services(f.executor, f.executor.clock(), f.defaults);
    services.loginItems = &login;
    services.startScanLoop = false;
    auto store = PortStore::create(services);
    EXPECT_TRUE(store->ports.get().empty());
    EXPECT_TRUE(store->watchedPorts.get().empty());
    EXPECT_TRUE(store->stacks.get().empty());
    EXPECT_TRUE(store->events.get().empty());
    EXPECT_TRUE(store->healthPaths.get().empty());
    EXPECT_FALSE(store->error.get());
    EXPECT_FALSE(PortStoreTestAccess::hasScanned(*store));
    // The flag is true only when the status reads enabled; a status that requires approval counts
    // as off.
    EXPECT_TRUE(store->launchAtLogin.get());
    login.value = LoginItems::Status::requiresApproval;
    EXPECT_FALSE(PortStore::create(services)->launchAtLogin.get());
}

TEST(PortStore, StoredValuesLoadOnlyWhenWhollyValid) {
    struct Case {
        const char* what;
        json watched;
        json paths;
        std::set<int64_t> expectWatched;
        std::map<std::string, std::string> expectPaths;
    };
    // A value loads only if every element has the right kind. A single string among integers, a
    // non-string path, or a double where an integer belongs discards the whole value, while
    // duplicates simply collapse into the set.
    const std::vector<Case> cases = {
        {"valid",
         json::array({3000, 5173, 3000}),
         json{{"3000", "/health"}},
         {3000, 5173},
         {{"3000", "/health"}}},
        {"one bad element", json::array({3000, "5173"}), json{{"3000", "/health"}, {"8000", 1}}, {}, {}},
        {"wrong kinds", json{{"3000", true}}, json::array({"/health"}), {}, {}},
        {"doubles are not integers", json::array({3000.0}), json::object(), {}, {}},
    };
    for (const auto& c : cases) {
        StoreFixture f;
        f.defaults.set("watchedPorts", c.watched);
        f.defaults.set("healthPaths", c.paths);
        auto store = f.makeStore();
        EXPECT_EQ(store->watchedPorts.get(), c.expectWatched) << c.what;
        EXPECT_EQ(store->healthPaths.get(), c.expectPaths) << c.what;
        EXPECT_EQ(f.defaults.object("watchedPorts"), c.watched) << "a bad value stays stored";
    }
}

TEST(PortStore, StoredListsLoadAndUndecodableOnesReadAsEmpty) {
    StoreFixture f;
    Stack s{.id = UUID::random(), .name = "Shop", .commands = {{"npm run dev", "/srv"}}};
    std::string stacks = encodeStacks({s});
    f.defaults.setData("stacks", Defaults::Data(stacks.begin(), stacks.end()));
    // Truncated JSON that cannot be decoded as events.
    f.defaults.setData("events", Defaults::Data{'[', '{', ']'});
    auto store = f.makeStore();
    EXPECT_EQ(store->stacks.get(), std::vector<Stack>{s});
    EXPECT_TRUE(store->events.get().empty());
    EXPECT_EQ(f.defaults.data("events"), (Defaults::Data{'[', '{', ']'}))
        << "left untouched until the next write";

    // A text where data belongs counts as absent.
    StoreFixture g;
    // The same encoded text stored as a string is not data, so it reads as no stacks.
    g.defaults.set("stacks", stacks);
    EXPECT_TRUE(g.makeStore()->stacks.get().empty());
}

// A stored list that cannot be decoded reads as empty, and the next save replaces it: its raw
// value is kept in a file beside the settings first, so no history is lost without a trace.
TEST(PortStore, UndecodableStoredListsAreKeptAsideBeforeTheyAreReplaced) {
    for (const std::string key : {"events", "stacks"}) {
        test::TempDir dir;
        const std::filesystem::path file = dir / "defaults.json";
        const std::string raw = "[{\"name\": \"one bad entry\"}]";
        JsonFileDefaults defaults(file);
        defaults.setData(key, Defaults::Data(raw.begin(), raw.end()));

        // The load reports on standard error where it kept the raw value; the output is captured
        // to check the path.
        testing::internal::CaptureStderr();
        const bool empty = key == "events" ? PortStore::loadEvents(defaults).empty()
                                           : PortStore::loadStacks(defaults).empty();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(empty) << key;
        // The replacing write comes after the load, and exactly one side file with the key in its
        // name must then hold the raw bytes.
        defaults.setData(key, Defaults::Data{'[', ']'});

        std::vector<std::filesystem::path> kept;
        for (auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename().string().rfind("defaults.json." + key + "-", 0) == 0)
                kept.push_back(entry.path());
        ASSERT_EQ(kept.size(), 1u) << key;
        EXPECT_EQ(test::readFile(kept[0]), raw) << key;
        EXPECT_NE(said.find(kept[0].string()), std::string::npos) << said;
    }
}

TEST(PortStore, TerminationStopsEveryTunnel) {
    StoreFixture f;
    auto store = f.makeStore();
    int terminated = 0;
    std::map<int64_t, ActiveTunnel> running;
    running.emplace(3000, ActiveTunnel{.tool = TunnelTool::ngrok,
                                       .process = std::make_shared<FakeTunnelProcess>(&terminated),
                                       .url = std::nullopt,
                                       .output = ""});
    running.emplace(5173, ActiveTunnel{.tool = TunnelTool::ngrok,
                                       .process = std::make_shared<FakeTunnelProcess>(&terminated),
                                       .url = std::nullopt,
                                       .output = ""});
    PortStoreTestAccess::set(store->tunnels, running);
    int told = 0;
    auto sub = store->tunnels.observe([&] { ++told; });
    // Termination terminates each process and empties the map in a single update.
    store->applicationWillTerminate();
    EXPECT_EQ(terminated, 2);
    EXPECT_TRUE(store->tunnels.get().empty());
    EXPECT_EQ(told, 1) << "one announcement for all of them";
    store->applicationWillTerminate();
    EXPECT_EQ(told, 1) << "nothing left to stop, nothing to tell";
}

TEST(PortStore, AnOperationKeepsTheStoreAliveUntilItEnds) {
    StoreFixture f;
    std::weak_ptr<PortStore> weak = f.makeStore();
    {
        // The task is never started, yet creating it is enough to hold the store.
        Task<void> unstarted = f.store->refresh();
        f.store.reset();
        EXPECT_FALSE(weak.expired()) << "held by the operation";
        f.store = weak.lock();
    }
    // start runs the task on the executor and returns a handle. The store stays alive until settle
    // lets the refresh finish, which performs exactly one scan.
    auto handle = f.store->start(f.store->refresh());
    f.store.reset();
    EXPECT_FALSE(weak.expired());
    f.executor.settle();
    EXPECT_TRUE(handle.isDone());
    EXPECT_EQ(f.scans, 1);
    EXPECT_TRUE(weak.expired()) << "released when it ended";
}
