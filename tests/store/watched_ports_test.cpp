/*
 * Tests for watched ports and their notifications. A ServicesFixture builds the store; toggleWatch
 * turns watching of a port number on or off, and successive f.scan calls hand it listings. A
 * watched port seen in one scan and missing from the next gets one post to the fake notifier and a
 * place in downWatchedPorts. The notification categories, responses run through the fixture's
 * executor, and NotificationPayload's decoding from and encoding to userInfo JSON are checked here
 * as well.
 */
#include "store/notification_payload.h"
#include "support/services_fixture.h"

#include <gtest/gtest.h>

namespace quaymark {
namespace {

using nlohmann::json;
using test::devPort;
using test::ServicesFixture;

// The args and cwd set here are what the expected userInfo and body text below are built from:
// "shop" is the last part of the cwd.
ListeningPort shopPort(int32_t pid, int64_t port = 3000) {
    ListeningPort p = devPort(pid, port, "node", "/Users/dev/shop");
    p.args = "npm run dev";
    return p;
}

TEST(WatchedPorts, WatchedPortThatStopsIsNotifiedOnceAndMarkedDown) {
    ServicesFixture f;
    auto store = f.makeStore();
    store->toggleWatch(shopPort(100));
    EXPECT_EQ(f.notifier.authorizationRequests, 1);
    EXPECT_EQ(f.defaults.array("watchedPorts"), json::array({3000}));

    // Two records of one port (two processes, or two addresses) in the scan before the stop.
    f.scan({shopPort(100), shopPort(101), devPort(102, 5173)});
    f.scan({devPort(102, 5173)});
    ASSERT_EQ(f.notifier.posts.size(), 1u);
    const auto& content = f.notifier.posts[0].content;
    EXPECT_EQ(content.title, "Port 3000 stopped");
    EXPECT_EQ(content.body, "shop is no longer listening.");
    EXPECT_EQ(content.categoryIdentifier, "watchedPortStopped");
    EXPECT_TRUE(content.defaultSound);
    EXPECT_EQ(content.userInfo, (json{{"port", 3000}, {"args", "npm run dev"}, {"cwd", "/Users/dev/shop"}}));
    // Only the identifier's length is checked, since its value differs on each post.
    EXPECT_EQ(f.notifier.posts[0].identifier.size(), 36u);
    EXPECT_EQ(store->downWatchedPorts.get(), std::set<int64_t>{3000});

    // Still gone: nothing new. Back again: no longer down.
    f.scan({devPort(102, 5173)});
    EXPECT_EQ(f.notifier.posts.size(), 1u);
    // A different pid listening on 3000 clears the down mark: coming back depends on the port
    // number alone.
    f.scan({shopPort(103)});
    EXPECT_TRUE(store->downWatchedPorts.get().empty());
}

// Each case spoils one thing "Start Again" needs. None of them gets the category. Only the missing
// cwd changes the body, which falls back to the command name "node". Only the missing args leaves
// args out of userInfo.
TEST(WatchedPorts, OnlyWhatCanBeStartedAgainOffersStartAgain) {
    struct Case {
        const char* name;
        void (*change)(ListeningPort&);
        const char* body;
        json userInfo;
    } cases[] = {
        {"container",
         [](ListeningPort& p) { p.container = "web · nginx"; },
         "shop is no longer listening.",
         {{"port", 3000}, {"args", "npm run dev"}, {"cwd", "/Users/dev/shop"}}},
        {"service",
         [](ListeningPort& p) { p.service = "homebrew.mxcl.node"; },
         "shop is no longer listening.",
         {{"port", 3000}, {"args", "npm run dev"}, {"cwd", "/Users/dev/shop"}}},
        {"no arguments",
         [](ListeningPort& p) { p.args.reset(); },
         "shop is no longer listening.",
         {{"port", 3000}, {"cwd", "/Users/dev/shop"}}},
        {"no working folder",
         [](ListeningPort& p) { p.cwd.reset(); },
         "node is no longer listening.",
         {{"port", 3000}, {"args", "npm run dev"}}},
        {"generic folder",
         [](ListeningPort& p) { p.cwd = "/tmp"; },
         "tmp is no longer listening.",
         {{"port", 3000}, {"args", "npm run dev"}, {"cwd", "/tmp"}}},
    };
    for (const auto& c : cases) {
        ServicesFixture f;
        auto store = f.makeStore();
        ListeningPort p = shopPort(100);
        c.change(p);
        store->toggleWatch(p);
        f.scan({p});
        f.scan({});
        ASSERT_EQ(f.notifier.posts.size(), 1u) << c.name;
        EXPECT_EQ(f.notifier.posts[0].content.categoryIdentifier, std::nullopt) << c.name;
        EXPECT_EQ(f.notifier.posts[0].content.body, c.body) << c.name;
        EXPECT_EQ(f.notifier.posts[0].content.userInfo, c.userInfo) << c.name;
    }
}

// A server that wrote a title over its arguments ("next-server (v16.5.1)") is started again by
// the command that started it, read while it ran; with none, "Start Again" is not offered and the
// title is not kept to be run.
TEST(WatchedPorts, StartAgainRunsWhatStartedARetitledServer) {
    ServicesFixture f;
    auto store = f.makeStore();
    ListeningPort started = shopPort(100, 3000), alone = shopPort(101, 3001);
    started.args = alone.args = "next-server (v16.5.1)";
    // Restart commands are looked up by pid. For 100 the ancestor's argv replaces the retitled
    // args. For 101 the empty argv leaves userInfo without args and the post without a category.
    f.restartCommands[100] = {RestartCommand::Source::ancestor, 90, {"npm", "run", "dev"}, std::nullopt};
    f.restartCommands[101] = {RestartCommand::Source::rewritten, 101, {}, std::nullopt};
    store->toggleWatch(started);
    store->toggleWatch(alone);
    f.scan({started, alone});
    // Cleared before the stop scan, so the command must have been read during the earlier scan
    // while the process still ran.
    f.restartCommands.clear(); // nothing is left to read once they are gone
    f.scan({});
    ASSERT_EQ(f.notifier.posts.size(), 2u);
    EXPECT_EQ(f.notifier.posts[0].content.categoryIdentifier, "watchedPortStopped");
    EXPECT_EQ(f.notifier.posts[0].content.userInfo,
              (json{{"port", 3000}, {"args", "npm run dev"}, {"cwd", "/Users/dev/shop"}}));
    EXPECT_EQ(f.notifier.posts[1].content.categoryIdentifier, std::nullopt);
    EXPECT_EQ(f.notifier.posts[1].content.userInfo, (json{{"port", 3001}, {"cwd", "/Users/dev/shop"}}));
}

// A folder's name reaches the notification as the command line shows it: a bidi override cannot
// make it read as another name, nor a line break split it. What "Start Again" uses stays as it is.
TEST(WatchedPorts, OutsideNamesInTheNotificationAreShownEscaped) {
    struct Case {
        const char* folder;
        const char* body;
    } cases[] = {
        {"/Users/dev/rtl\u202Egnp.exe", "rtl\\u202Egnp.exe is no longer listening."},
        {"/Users/dev/two\nlines", "two\\nlines is no longer listening."},
    };
    for (const auto& c : cases) {
        ServicesFixture f;
        auto store = f.makeStore();
        ListeningPort p = shopPort(100);
        p.cwd = c.folder;
        store->toggleWatch(p);
        f.scan({p});
        f.scan({});
        ASSERT_EQ(f.notifier.posts.size(), 1u) << c.folder;
        EXPECT_EQ(f.notifier.posts[0].content.body, c.body);
        EXPECT_EQ(f.notifier.posts[0].content.userInfo["cwd"], c.folder);
    }
}

TEST(WatchedPorts, NoNotificationWhileTheNumberIsStillOrWasNeverHeld) {
    ServicesFixture f;
    auto store = f.makeStore();
    // pid 0 is used when watching only needs a port number.
    store->toggleWatch(devPort(0, 3000));
    store->toggleWatch(devPort(0, 8080));
    f.scan({shopPort(100), devPort(300, 9000)});
    // Another process took 3000 over; 8080 never listened; 9000 is not watched.
    f.scan({shopPort(200)});
    f.scan({shopPort(200)});
    EXPECT_TRUE(f.notifier.posts.empty());
    EXPECT_TRUE(store->downWatchedPorts.get().empty());
}

TEST(WatchedPorts, FirstScanNotifiesNothing) {
    ServicesFixture f;
    // Watched ports are read from the defaults when the store is made. The empty first scan posts
    // nothing, because no earlier scan saw 3000 listening.
    f.defaults.set("watchedPorts", json::array({3000}));
    auto store = f.makeStore();
    EXPECT_EQ(store->watchedPorts.get(), std::set<int64_t>{3000});
    f.scan({});
    EXPECT_TRUE(f.notifier.posts.empty());
}

TEST(WatchedPorts, UnwatchingADownPortClearsBothAndWatchingAgainAsksAgain) {
    ServicesFixture f;
    auto store = f.makeStore();
    store->toggleWatch(shopPort(100));
    store->toggleWatch(devPort(0, 4000));
    f.scan({shopPort(100)});
    f.scan({});
    ASSERT_EQ(store->downWatchedPorts.get(), std::set<int64_t>{3000});

    // Unwatching a down port removes it from both sets and rewrites the stored array. Unwatching
    // does not ask for authorization again, so the count stays at 2.
    store->toggleWatch(shopPort(100));
    EXPECT_TRUE(store->downWatchedPorts.get().empty());
    EXPECT_EQ(store->watchedPorts.get(), std::set<int64_t>{4000});
    EXPECT_EQ(f.defaults.array("watchedPorts"), json::array({4000}));
    EXPECT_EQ(f.notifier.authorizationRequests, 2);

    store->toggleWatch(shopPort(100));
    EXPECT_EQ(f.notifier.authorizationRequests, 3);
    // 3000 was added after 4000 but is stored first, so the stored array comes out in ascending
    // order.
    EXPECT_EQ(f.defaults.array("watchedPorts"), json::array({3000, 4000}));
}

TEST(Notifications, CategoriesAreRegisteredAtStart) {
    ServicesFixture f;
    f.makeStore();
    using Action = Notifier::Action;
    EXPECT_EQ(f.notifier.categories,
              (std::vector<Notifier::Category>{
                  {"portConflict",
                   {{"killAndRetry", "Kill Holder & Retry", Action::destructive},
                    {"show", "Show in Quaymark", Action::foreground}}},
                  {"watchedPortStopped", {{"relaunch", "Start Again", Action::none}}},
                  {"tunnelReady", {{"openPublicURL", "Open in Browser", Action::none}}},
              }));
    // These lines pin the raw values of two options, so any change to them fails here.
    EXPECT_EQ(Action::destructive, 2);
    EXPECT_EQ(Action::foreground, 4);
}

TEST(Notifications, ResponsesReachTheStoreOnTheMainThreadWhileItLives) {
    ServicesFixture f;
    auto store = f.makeStore();
    int shown = 0;
    store->openWindow = [&] { ++shown; };
    f.notifier.respond(Notifier::defaultActionIdentifier, json::object());
    // respond only queues the handling; it runs on the executor's next runReady.
    EXPECT_EQ(shown, 0) << "handled on a later turn of the main thread";
    f.executor.runReady();
    EXPECT_EQ(shown, 1);

    f.notifier.respond(Notifier::defaultActionIdentifier, json::object());
    // Both handles are dropped so the store is destroyed before the queued response runs. That
    // response then reaches nothing, and shown stays at 1.
    store.reset();
    f.store.reset();
    f.executor.runReady();
    EXPECT_EQ(shown, 1);
}

// Fields decode independently. A port given as a string or as 3000.5, args given as a number, and
// a null url are each dropped, while a valid cwd beside them is kept. A userInfo that is not an
// object yields an empty payload.
TEST(Notifications, PayloadDecodesEachFieldOnItsOwn) {
    struct Case {
        json userInfo;
        NotificationPayload payload;
    } cases[] = {
        {{{"port", 3000}, {"args", "npm run dev"}, {"cwd", "/srv/shop"}, {"url", "https://a.example"}},
         [] {
             NotificationPayload p;
             p.port = 3000;
             p.args = "npm run dev";
             p.cwd = "/srv/shop";
             p.url = "https://a.example";
             return p;
         }()},
        {{{"port", "3000"}, {"args", 7}, {"cwd", "/srv"}},
         [] {
             NotificationPayload p;
             p.cwd = "/srv";
             return p;
         }()},
        {{{"port", 3000.5}, {"url", nullptr}}, NotificationPayload()},
        {json::array({1, 2}), NotificationPayload()},
        {json(), NotificationPayload()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NotificationPayload(c.userInfo), c.payload) << c.userInfo.dump();

    // Only present fields are written, and what is written reads back the same.
    NotificationPayload portOnly;
    portOnly.port = 3000;
    // Unset fields are left out rather than written as null.
    EXPECT_EQ(portOnly.userInfo(), (json{{"port", 3000}}));
    EXPECT_EQ(NotificationPayload(cases[0].payload.userInfo()), cases[0].payload);
}

} // namespace
} // namespace quaymark
