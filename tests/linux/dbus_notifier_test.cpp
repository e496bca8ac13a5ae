#include "platform/linux/dbus_notifier.h"

#include "linux_test_env.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quaymark {
namespace {

using nlohmann::json;

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// Pumps the event loop until `done` holds; false when it never does (a broken bus, a dead server).
template <class F>
bool waitFor(F done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// The fake server of tests/support, run as a child process for the test's lifetime.
class FakeServer {
public:
    explicit FakeServer(bool markup) {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string script =
            (std::filesystem::path(QUAYMARK_TEST_DATA_DIR).parent_path() / "support/fake_notification_server.py").string();
        std::vector<char*> argv{const_cast<char*>("/usr/bin/python3"), script.data()};
        if (markup) argv.push_back(const_cast<char*>("--markup"));
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        // The server prints one line once it owns its name (or exits, closing the pipe).
        char line[16] = {};
        FILE* f = fdopen(out[0], "r");
        ready_ = pid_ > 0 && f && std::fgets(line, sizeof line, f) && std::string(line) == "ready\n";
        if (f) std::fclose(f);
    }
    ~FakeServer() { stop(); }

    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        // Let the notifier see the name go before anything else happens.
        waitFor([] { return !QDBusConnection::sessionBus().interface()->isServiceRegistered(kService).value(); });
    }

    bool ready() const { return ready_; }

    json calls() const {
        QDBusReply<QString> reply = control("Calls");
        return reply.isValid() ? json::parse(reply.value().toStdString()) : json::array();
    }
    void invoke(uint id, const QString& key) const { control("Invoke", {id, key}); }
    void close_(uint id, uint reason) const { control("Close", {id, reason}); }

private:
    QDBusMessage control(const char* method, const QVariantList& args = {}) const {
        auto m = QDBusMessage::createMethodCall(kService, kPath, "org.quaymark.test.FakeNotificationServer", method);
        m.setArguments(args);
        return QDBusConnection::sessionBus().call(m);
    }
    pid_t pid_ = -1;
    bool ready_ = false;
};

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
        notifier_.setResponseHandler([this](const std::string& a, const json& u) { responses_.push_back({a, u}); });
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
    postAndWait(server, {"Port 3000 stopped", "shop is no longer listening.", true, "watchedPortStopped", payload});
    postAndWait(server, {"Port 5173 is in use", "b", true, "portConflict", json()});
    postAndWait(server, {"No category", "c", false, std::nullopt, json()});

    const json calls = server.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0]["app_name"], "Quaymark");
    EXPECT_EQ(calls[0]["summary"], "Port 3000 stopped");
    EXPECT_EQ(calls[0]["body"], "shop is no longer listening.");
    EXPECT_EQ(calls[0]["actions"], json({"relaunch", "Start Again", "default", "Open Quaymark"}));
    EXPECT_EQ(calls[1]["actions"],
              json({"killAndRetry", "Kill Holder & Retry", "show", "Show in Quaymark", "default", "Open Quaymark"}));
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
    const uint other = postAndWait(server, {"t2", "b2", true, std::nullopt, json{{"url", "https://x.example"}}});

    server.invoke(watched, "relaunch");
    server.invoke(watched, "default");
    server.invoke(watched + 100, "relaunch");     // an id we never posted
    server.invoke(watched, "killAndRetry");       // an action this notification never offered
    server.invoke(other, "relaunch");             // nor this one
    {
        // The same signal from another connection on the bus.
        QDBusConnection forger = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "forger");
        auto signal = QDBusMessage::createSignal(kPath, kService, "ActionInvoked");
        signal << watched << QStringLiteral("relaunch");
        ASSERT_TRUE(forger.send(signal));
        forger.interface()->isServiceRegistered(kService); // a round trip: the signal has left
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
    QDBusConnection::sessionBus().interface()->isServiceRegistered(kService);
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
