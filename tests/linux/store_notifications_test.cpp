/*
 * Runs a PortStore that has a scripted scanner, no scan loop, and a DBusNotifier, against a fake
 * notification server on the private session bus. A watched port that disappears between two scans
 * must become one Notify call with the expected summary, body and actions. Invoking that
 * notification's default action must then reach the store's openWindow.
 */
#include "fake_notification_server.h"
#include "linux_test_env.h"
#include "platform/linux/dbus_notifier.h"
#include "store/store_fixture.h"

#include <gtest/gtest.h>

namespace quaymark {
namespace {

// The whole path: a watched port stops, the store posts, the desktop's server shows it, and the
// user's click comes back to the store.
TEST(StoreNotifications, WatchedPortThatStopsIsShownAndItsClickComesBack) {
    if (!test::hasPrivateBus) GTEST_SKIP() << "no private session bus (dbus-run-session missing)";
    test::FakeServer server(false);
    ASSERT_TRUE(server.ready());
    DBusNotifier notifier;
    test::StoreFixture f;
    // The scanner returns the fixture's queued answers, so f.scan decides exactly what each scan
    // sees.
    PortStore::Services services(f.executor, f.executor.clock(), f.defaults);
    services.scanner = [&f] { return f.nextAnswer(); };
    // With no scan loop, scans happen only when the test calls f.scan.
    services.startScanLoop = false;
    services.notifier = &notifier;
    f.store = PortStore::create(std::move(services));
    int shown = 0;
    f.store->openWindow = [&shown] { ++shown; };

    ListeningPort shop = test::devPort(100, 3000, "node", "/home/dev/shop");
    shop.args = "npm run dev";
    f.store->toggleWatch(shop);
    // The first scan sees the watched port listening and the second sees it gone; that change is
    // what makes the store post.
    f.scan({shop});
    f.scan({});

    // Exactly one call is expected: a single stop posts once.
    ASSERT_TRUE(test::waitFor([&] { return server.calls().size() == 1; }));
    const auto call = server.calls()[0];
    EXPECT_EQ(call["summary"], "Port 3000 stopped");
    EXPECT_EQ(call["body"], "shop is no longer listening.");
    // Actions come as flat key-label pairs, as the Desktop Notifications interface sends them;
    // "default" is the key the server invokes for a click on the notification itself.
    EXPECT_EQ(call["actions"], nlohmann::json({"relaunch", "Start Again", "default", "Open Quaymark"}));

    server.invoke(call["id"].get<uint>(), "default");
    // The click's effect goes through the fixture executor, so each poll runs the ready tasks
    // before checking the count.
    ASSERT_TRUE(test::waitFor([&] {
        f.executor.runReady();
        return shown == 1;
    }));
}

} // namespace
} // namespace quaymark
