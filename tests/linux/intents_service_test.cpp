/*
 * Tests the D-Bus Intents service. The service is created on a plain QObject that is registered at
 * a fixed path of the shared session connection. Each call comes from a second "client" connection
 * and is made asynchronously, with the event loop pumped until the reply arrives, so the service
 * can reply once its intent has finished. The environment supplies a fixed scanner with two ports
 * and records URLs instead of opening them. One test checks the replies of ListDevPorts, FreePort
 * and OpenPort. The other checks that out-of-range port numbers are refused with InvalidArgs and
 * open nothing.
 */
#include "integrations/intents_service.h"

#include "fake_notification_server.h"
#include "integrations/intents.h"
#include "linux_test_env.h"
#include "platform/linux/qt_executor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <gtest/gtest.h>

namespace quaymark {
namespace {

// Only the port number and cwd vary; pid and command are fixed.
ListeningPort port(int64_t number, std::string cwd) {
    ListeningPort p;
    p.pid = 100;
    p.command = "node";
    p.port = number;
    p.cwd = std::move(cwd);
    return p;
}

// The service on an object of its own, called from a second connection as another program would.
class IntentsServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!test::hasPrivateBus) GTEST_SKIP() << "no private session bus (dbus-run-session missing)";
        IntentEnvironment environment;
        // Two ports are scanned, but the listing test expects only the 3000 entry back.
        environment.scanner = [] {
            return std::vector<ListeningPort>{port(3000, "/home/dev/shop"), port(631, "/")};
        };
        environment.openURL = [this](const std::string& url) { opened_.push_back(url); };
        new IntentsService(executor_, std::move(environment), &object_);
        // Registered with the default export options of registerObject.
        ASSERT_TRUE(QDBusConnection::sessionBus().registerObject(path_, &object_));
    }
    void TearDown() override { QDBusConnection::sessionBus().unregisterObject(path_); }

    // A separate connection makes the call cross the bus as it would from another program. A
    // blocking call would stall this thread's event loop, which the service also runs on, so the
    // call is made asynchronously and waitFor pumps the loop until the reply comes.
    QDBusMessage call(const QString& method, const QVariantList& arguments = {}) {
        auto client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client"));
        auto message =
            QDBusMessage::createMethodCall(QDBusConnection::sessionBus().baseService(), path_,
                                           QStringLiteral("org.quaymark.Quaymark.Intents"), method);
        message.setArguments(arguments);
        QDBusPendingCall pending = client.asyncCall(message);
        EXPECT_TRUE(test::waitFor([&] { return pending.isFinished(); }));
        return pending.reply();
    }

    const QString path_ = QStringLiteral("/org/quaymark/Quaymark");
    QtExecutor executor_;
    QObject object_;
    std::vector<std::string> opened_;
};

TEST_F(IntentsServiceTest, AnswersOnceTheIntentHasFinished) {
    auto listed = call(QStringLiteral("ListDevPorts"));
    ASSERT_EQ(listed.type(), QDBusMessage::ReplyMessage) << listed.errorMessage().toStdString();
    // A reply with signature "ass" carries a list of strings followed by one string.
    EXPECT_EQ(listed.signature(), QStringLiteral("ass"));
    EXPECT_EQ(listed.arguments().value(0).toStringList(), QStringList{QStringLiteral("3000 \u00b7 shop")});
    EXPECT_EQ(listed.arguments().value(1).toString(), QStringLiteral("3000 \u00b7 shop"));

    // This is a normal reply whose text says Quaymark isn't ready, not an error.
    auto freed = call(QStringLiteral("FreePort"), {3000u});
    EXPECT_EQ(freed.arguments().value(0).toString(),
              QStringLiteral("Quaymark isn't ready yet \u2014 try again in a moment."));

    auto opened = call(QStringLiteral("OpenPort"), {3000u});
    EXPECT_EQ(opened.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(opened_, std::vector<std::string>{"http://localhost:3000"});
}

TEST_F(IntentsServiceTest, PortsOutsideTheRangeAreAnError) {
    for (const char* method : {"FreePort", "OpenPort"}) {
        // Zero and anything above 65535 lie outside the port range.
        for (uint number : {0u, 65536u, 70000u}) {
            auto reply = call(QString::fromLatin1(method), {number});
            EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage) << method << " " << number;
            EXPECT_EQ(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
        }
    }
    EXPECT_TRUE(opened_.empty());
}

} // namespace
} // namespace quaymark
