/*
 * Checks how a notification response becomes a store action. First it tests the pure mapping from
 * an action identifier and payload to a NotificationAction, along with the https check that guards
 * opening addresses. Then it follows the whole path through a fake notifier into a store, whose
 * shell runs, opened URLs and window requests are recorded.
 */
#include "store/notification_action.h"
#include "support/services_fixture.h"

#include <gtest/gtest.h>

namespace quaymark {

namespace {
NotificationPayload payload(std::optional<int64_t> port, std::optional<std::string> args,
                            std::optional<std::string> cwd, std::optional<std::string> url) {
    NotificationPayload p;
    p.port = port;
    p.args = std::move(args);
    p.cwd = std::move(cwd);
    p.url = std::move(url);
    return p;
}
} // namespace

// killAndRetry needs port, args and cwd. relaunch needs only args and cwd, and sets the port to 0.
// openPublicURL needs an openable https URL. show and the default identifier always show the
// window. Any other identifier, including one with the wrong letter case or an empty one, maps to
// a default-constructed action.
TEST(NotificationAction, ByIdentifierAndPayload) {
    using Kind = NotificationAction::Kind;
    const std::string url = "https://calm-river.trycloudflare.com";
    const NotificationPayload full = payload(3000, "npm run dev", "/Users/dev/shop", url);
    const NotificationPayload none;
    const struct {
        const char* identifier;
        NotificationPayload payload;
        NotificationAction expected;
    } cases[] = {
        {"killAndRetry", full, {Kind::killAndRetry, 3000, "npm run dev", "/Users/dev/shop", ""}},
        {"killAndRetry", payload(std::nullopt, "npm run dev", "/s", std::nullopt), {}},
        {"killAndRetry", payload(3000, std::nullopt, "/s", std::nullopt), {}},
        {"killAndRetry", payload(3000, "npm run dev", std::nullopt, std::nullopt), {}},
        {"relaunch", full, {Kind::relaunch, 0, "npm run dev", "/Users/dev/shop", ""}},
        {"relaunch",
         payload(std::nullopt, "npm run dev", "/s", std::nullopt),
         {Kind::relaunch, 0, "npm run dev", "/s", ""}},
        {"relaunch", payload(3000, "npm run dev", std::nullopt, std::nullopt), {}},
        {"openPublicURL", full, {Kind::openURL, 0, "", "", url}},
        {"openPublicURL",
         payload(std::nullopt, std::nullopt, std::nullopt, "http://calm-river.trycloudflare.com"),
         {}},
        {"openPublicURL", none, {}},
        {"show", none, {Kind::showWindow, 0, "", "", ""}},
        {"default", full, {Kind::showWindow, 0, "", "", ""}},
        {"dismiss", full, {}},
        {"", full, {}},
        {"KillAndRetry", full, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NotificationAction::forResponse(c.identifier, c.payload), c.expected) << c.identifier;
}

// Only a lowercase https scheme followed by "//" and a non-empty host opens. Spaces, non-ASCII
// bytes, malformed percent escapes and control characters are all refused.
TEST(NotificationAction, OnlyWellFormedHttpsAddressesOpen) {
    const struct {
        const char* text;
        bool opens;
    } cases[] = {
        {"https://calm-river.trycloudflare.com", true},
        {"https://a1b2.ngrok-free.app/path?q=1&x=%20#top", true},
        {"https://[::1]:8443/", true},
        {"http://calm-river.trycloudflare.com", false},
        {"HTTPS://calm-river.trycloudflare.com", false},
        {"https:calm-river.trycloudflare.com", false},
        {"https://", false},
        {"https:///path", false},
        {"https://host name", false},
        {"https://host/\xc3\xa9", false},
        {"https://host/%zz", false},
        {"https://host/\n", false},
        {"file:///etc/passwd", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isOpenableHttpsURL(c.text), c.opens) << c.text;
}

namespace {

using namespace std::chrono_literals;

struct NotificationActions : ::testing::Test, test::ServicesFixture {
    int windowsShown = 0;
    // The launching services record shell runs instead of performing them, and the store's window
    // request is redirected to a counter.
    NotificationActions() : ServicesFixture(test::kLaunchingServices) {
        makeStore();
        store->openWindow = [this] { ++windowsShown; };
    }
    // Waits for any launch a response may still have started, so that none outlives the fixture.
    ~NotificationActions() override { waitForLaunched(); }

    // The user answers a notification; what it starts runs to its end.
    void respond(const std::string& action, const nlohmann::json& userInfo) {
        notifier.respond(action, userInfo);
        // Settling, advancing 1.5 s and settling again lets timers set while handling the response
        // fire before launches are awaited.
        executor.settle();
        executor.advance(1500ms);
        executor.settle();
        waitForLaunched();
    }
};

} // namespace

TEST_F(NotificationActions, ResponsesReachTheStore) {
    const std::string shop = folder("shop");
    // The payload comes from JSON, so a port given as a string fails the integer check and the
    // kill-and-retry is dropped.
    respond("killAndRetry", {{"port", "3000"}, {"args", "npm run dev"}, {"cwd", shop}});
    EXPECT_TRUE(shellRuns().empty()) << "a port held as text is no port";

    respond("killAndRetry", {{"port", 3000}, {"args", "npm run dev"}, {"cwd", shop}});
    // The command runs through an interactive login shell that execs the stored arguments.
    EXPECT_EQ(shellRuns(), (std::vector<std::vector<std::string>>{{"-ilc", "exec npm run dev"}}));

    respond("relaunch", {{"port", 5173}, {"args", "vite"}, {"cwd", shop}});
    EXPECT_EQ(shellRuns().size(), 2u);
    EXPECT_EQ(shellRuns().back(), (std::vector<std::string>{"-ilc", "exec vite"}));

    respond("openPublicURL", {{"url", "http://calm-river.trycloudflare.com"}});
    // The http address is refused, so only the https one is opened.
    respond("openPublicURL", {{"url", "https://calm-river.trycloudflare.com"}});
    EXPECT_EQ(desktop.openedURLs, (std::vector<std::string>{"https://calm-river.trycloudflare.com"}));

    respond("show", nullptr);
    // The default action shows the window even when a URL is present, and dismiss changes nothing.
    respond(Notifier::defaultActionIdentifier, {{"url", "https://calm-river.trycloudflare.com"}});
    respond("dismiss", {{"port", 3000}, {"args", "npm run dev"}, {"cwd", shop}});
    EXPECT_EQ(windowsShown, 2);
    EXPECT_EQ(shellRuns().size(), 2u);
    EXPECT_EQ(desktop.openedURLs.size(), 1u);
}

TEST_F(NotificationActions, ResponseAfterTheStoreIsGoneDoesNothing) {
    // The notifier still delivers after the store is released; the response must find no store and
    // run nothing.
    store.reset();
    respond("relaunch", {{"args", "vite"}, {"cwd", folder("shop")}});
    EXPECT_TRUE(shellRuns().empty());
}

} // namespace quaymark
