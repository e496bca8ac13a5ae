#include "platform/linux/dbus_notifier.h"

#include "fake_notification_server.h"
#include "linux_test_env.h"

#include <gtest/gtest.h>

namespace quaymark {
namespace {

using nlohmann::json;
using test::FakeServer;
using test::kNotificationsPath;
using test::kNotificationsService;
using test::waitFor;

struct Response {
    std::string action;
    json userInfo;
    bool operator==(const Response&) const = default;
};

class DBusNotifierTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!test::hasPrivateBus) GTEST_SKIP() << "no private session bus (dbus-run-session missing)";
        notifier_.setCategories({
            {"portConflict", {{"killAndRetry", "Kill Holder & Retry", 2}, {"show", "Show in Quaymark", 4}}},
            {"watchedPortStopped", {{"relaunch", "Start Again", 0}}},
        });
        notifier_.setResponseHandler([this](const std::string& a, const json& u) {
            responses_.push_back({a, u});
        });
    }

    // Posts and waits until the server has it; answers the id the server gave.
    uint postAndWait(const FakeServer& server, Notifier::Content content) {
        const size_t before = server.calls().size();
        notifier_.post("id", std::move(content));
        EXPECT_TRUE(waitFor([&] { return server.calls().size() > before; }));
        return server.calls().back()["id"].get<uint>();
    }

    DBusNotifier notifier_;
    std::vector<Response> responses_;
};

TEST_F(DBusNotifierTest, CategoryBecomesTheActionsAndThePayloadStaysHere) {
    FakeServer server(false);
    ASSERT_TRUE(server.ready());
    const json payload = {{"port", 3000}, {"args", "npm run secret-dev"}, {"cwd", "/srv/shop"}};
    postAndWait(server,
                {"Port 3000 stopped", "shop is no longer listening.", true, "watchedPortStopped", payload});
    postAndWait(server, {"Port 5173 is in use", "b", true, "portConflict", json()});
    postAndWait(server, {"No category", "c", false, std::nullopt, json()});

    const json calls = server.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0]["app_name"], "Quaymark");
    EXPECT_EQ(calls[0]["summary"], "Port 3000 stopped");
    EXPECT_EQ(calls[0]["body"], "shop is no longer listening.");
    EXPECT_EQ(calls[0]["actions"], json({"relaunch", "Start Again", "default", "Open Quaymark"}));
    EXPECT_EQ(calls[1]["actions"], json({"killAndRetry", "Kill Holder & Retry", "show", "Show in Quaymark",
                                         "default", "Open Quaymark"}));
    EXPECT_EQ(calls[2]["actions"], json({"default", "Open Quaymark"}));
    EXPECT_TRUE(calls[0]["hints"].contains("sound-name"));
    EXPECT_FALSE(calls[2]["hints"].contains("sound-name"));
    EXPECT_EQ(calls.dump().find("secret-dev"), std::string::npos) << "the payload went over the bus";
}

TEST_F(DBusNotifierTest, ResponsesCountOnlyFromTheServerForOurIdsAndOfferedActions) {
    FakeServer server(false);
    ASSERT_TRUE(server.ready());
    const json payload = {{"port", 3000}, {"args", "npm run dev"}, {"cwd", "/srv/shop"}};
    const uint watched = postAndWait(server, {"t", "b", true, "watchedPortStopped", payload});
    const uint other =
        postAndWait(server, {"t2", "b2", true, std::nullopt, json{{"url", "https://x.example"}}});

    server.invoke(watched, "relaunch");
    server.invoke(watched, "default");
    server.invoke(watched + 100, "relaunch"); // an id we never posted
    server.invoke(watched, "killAndRetry");   // an action this notification never offered
    server.invoke(other, "relaunch");         // nor this one
    {
        // The same signal from another connection on the bus.
        QDBusConnection forger = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "forger");
        auto signal = QDBusMessage::createSignal(kNotificationsPath, kNotificationsService, "ActionInvoked");
        signal << watched << QStringLiteral("relaunch");
        ASSERT_TRUE(forger.send(signal));
        forger.interface()->isServiceRegistered(kNotificationsService); // a round trip: the signal has left
        QDBusConnection::disconnectFromBus("forger");
    }
    server.close_(watched, 2);
    server.invoke(watched, "relaunch"); // closed: forgotten
    server.invoke(other, "default");    // the last one, so the test knows all have arrived

    ASSERT_TRUE(waitFor([&] { return responses_.size() >= 3; }));
    EXPECT_EQ(responses_, (std::vector<Response>{
                              {"relaunch", payload},
                              {"default", payload},
                              {"default", json{{"url", "https://x.example"}}},
                          }));
}

// A server that tells an activation token for a press hands it to the window the answer opens, so
// that window comes forward from another workspace; a token for another id or from another
// sender is not taken.
TEST_F(DBusNotifierTest, ThePressesActivationTokenGoesToTheWindowItOpens) {
    FakeServer server(false);
    ASSERT_TRUE(server.ready());
    const uint id = postAndWait(server, {"t", "b", true, "watchedPortStopped", json()});
    std::vector<QString> tokens;
    notifier_.setResponseHandler([&](const std::string&, const json&) {
        tokens.push_back(qEnvironmentVariable("XDG_ACTIVATION_TOKEN"));
        qunsetenv("XDG_ACTIVATION_TOKEN");
    });
    qunsetenv("XDG_ACTIVATION_TOKEN");
    server.invokeWithToken(id + 100, "default", "not-ours");
    server.invoke(id, "default");
    server.invokeWithToken(id, "default", "token-1");
    server.invoke(id, "default"); // a token is good for one press
    ASSERT_TRUE(waitFor([&] { return tokens.size() >= 3; }));
    EXPECT_EQ(tokens, (std::vector<QString>{"", "token-1", ""}));
}

// Buttons wait for the user: never expiring, and kept by a server that keeps notifications until one
// is pressed, when the app takes it back. Without buttons the server's own timeout holds.
TEST_F(DBusNotifierTest, ANotificationWithButtonsWaitsForTheUser) {
    for (const bool keeps : {false, true}) {
        FakeServer server(keeps ? std::vector<std::string>{"--persistence"} : std::vector<std::string>{});
        ASSERT_TRUE(server.ready());
        const uint buttons =
            postAndWait(server, {"Port 47105 stopped", "b", true, "watchedPortStopped", json()});
        postAndWait(server, {"No category", "c", false, std::nullopt, json()});
        json calls = server.calls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0]["expire_timeout"], 0) << keeps;
        EXPECT_EQ(calls[1]["expire_timeout"], -1) << keeps;
        EXPECT_EQ(calls[0]["hints"].contains("resident"), keeps);
        EXPECT_FALSE(calls[1]["hints"].contains("resident"));

        server.invoke(buttons, "relaunch");
        ASSERT_TRUE(waitFor([&] { return !responses_.empty(); }));
        responses_.clear();
        if (keeps)
            EXPECT_TRUE(waitFor([&] { return server.calls()[0]["closed_by_app"].get<bool>(); }));
        else
            EXPECT_FALSE(server.calls()[0]["closed_by_app"].get<bool>());
    }
}

TEST_F(DBusNotifierTest, BodyIsEscapedOnlyForServersThatReadMarkup) {
    const std::string body = "<b>shop</b> & co's \"api\" is no longer listening.";
    {
        FakeServer plain(false);
        ASSERT_TRUE(plain.ready());
        postAndWait(plain, {"t", body, true, std::nullopt, json()});
        EXPECT_EQ(plain.calls()[0]["body"], body);
    }
    FakeServer markup(true);
    ASSERT_TRUE(markup.ready());
    postAndWait(markup, {"<i>t</i>", body, true, std::nullopt, json()});
    EXPECT_EQ(markup.calls()[0]["body"],
              "&lt;b&gt;shop&lt;/b&gt; &amp; co&apos;s &quot;api&quot; is no longer listening.");
    EXPECT_EQ(markup.calls()[0]["summary"], "<i>t</i>") << "the summary is never markup";
}

TEST_F(DBusNotifierTest, KeepsWorkingWithoutAServer) {
    notifier_.post("id", {"lost", "b", true, std::nullopt, json()});
    // Nothing owns the name: the post is dropped once the bus says so.
    QDBusConnection::sessionBus().interface()->isServiceRegistered(kNotificationsService);
    QCoreApplication::processEvents();

    FakeServer server(false);
    ASSERT_TRUE(server.ready());
    postAndWait(server, {"shown", "b", true, std::nullopt, json()});
    EXPECT_EQ(server.calls().back()["summary"], "shown");

    DBusNotifier noBus(QDBusConnection(QStringLiteral("never-connected")));
    noBus.post("id", {"t", "b", true, std::nullopt, json()}); // does nothing, fails nothing
}

} // namespace
} // namespace quaymark
