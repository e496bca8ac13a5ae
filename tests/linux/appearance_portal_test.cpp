/*
 * Tests the appearance portal client against a fake org.freedesktop.portal.Settings object that
 * the fixture exports on its own named session-bus connection, with its slots running on a
 * separate thread. SetUp starts that thread and moves the fake onto it, then registers the object
 * and the portal's service name. TearDown stops the thread before it drops the name and the
 * connection. The single test attaches the process-wide portal and checks the first reads. It then
 * shows that QUAYMARK_REDUCE_MOTION outranks the portal in reduceMotion(), and sends
 * SettingChanged signals through change(), waiting for one changed signal per update.
 */
#include "platform/linux/appearance_portal.h"
#include "ui/kit/widgets/reduce_motion.h"

#include "fake_notification_server.h"
#include "linux_test_env.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdlib>

namespace quaymark {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// The settings part of a desktop portal, on a bus connection and a thread of its own (the portal
// client reads with blocking calls).
class FakeSettings : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
  public:
    // Both values start at 1, which is what the test expects attach to read.
    uint colorScheme = 1;
    uint reducedMotion = 1;

  public slots:
    // Replies a variant inside a variant, as the portal does.
    QDBusVariant Read(const QString& nameSpace, const QString& key) {
        // Any key other than "color-scheme" is answered with reducedMotion.
        uint value = key == QStringLiteral("color-scheme") ? colorScheme : reducedMotion;
        // A namespace other than the appearance one answers 0 for every key.
        if (nameSpace != QStringLiteral("org.freedesktop.appearance")) value = 0;
        return QDBusVariant(QVariant::fromValue(QDBusVariant(value)));
    }
};

class AppearancePortalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!test::hasPrivateBus) GTEST_SKIP() << "no private session bus (dbus-run-session missing)";
        // The thread must be running before the fake is moved onto it, so that Read is served
        // there while the test thread blocks in the client's read call.
        thread_.start();
        settings_.moveToThread(&thread_);
        bus_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-portal")));
        // ExportAllSlots is what makes Read callable as a D-Bus method.
        ASSERT_TRUE(bus_->registerObject(kPortalPath, &settings_, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus_->registerService(kPortalService));
    }
    void TearDown() override {
        // The thread is stopped even when SetUp skipped before creating the bus, which is why bus_
        // is checked only afterwards.
        thread_.quit();
        thread_.wait();
        if (!bus_) return;
        bus_->unregisterService(kPortalService);
        bus_.reset();
        // Releases the connection that connectToBus registered under the "fake-portal" name.
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
    }

    // Sends the signal from the fake's own connection, which owns the portal name, with the value
    // wrapped in a single variant.
    void change(const QString& key, uint value) {
        QDBusMessage signal = QDBusMessage::createSignal(
            kPortalPath, QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
        signal << QStringLiteral("org.freedesktop.appearance") << key
               << QVariant::fromValue(QDBusVariant(QVariant::fromValue(value)));
        bus_->send(signal);
    }

    QThread thread_;
    FakeSettings settings_;
    std::unique_ptr<QDBusConnection> bus_;
};

// The portal object is made once a process, so one test follows it from start to change.
TEST_F(AppearancePortalTest, ReadsTheSettingsAndFollowsTheirChanges) {
    // Nothing is attached yet, because the portal object is made only once per process.
    EXPECT_EQ(AppearancePortal::current(), nullptr);
    AppearancePortal& portal = AppearancePortal::attach(QDBusConnection::sessionBus());
    EXPECT_EQ(AppearancePortal::current(), &portal);
    EXPECT_EQ(portal.colorScheme(), 1u);
    EXPECT_EQ(portal.reducedMotion(), 1u);

    // With the variable and the override cleared, the portal is the only source left, and its
    // reducedMotion of 1 makes reduceMotion() true.
    unsetenv("QUAYMARK_REDUCE_MOTION");
    setReduceMotionOverride(std::nullopt);
    EXPECT_TRUE(reduceMotion());
    setenv("QUAYMARK_REDUCE_MOTION", "0", 1);
    EXPECT_FALSE(reduceMotion()); // the variable comes before the portal
    unsetenv("QUAYMARK_REDUCE_MOTION");

    int changes = 0;
    // Each SettingChanged should emit changed once; waitFor pumps the event loop so that the
    // signal can be delivered.
    QObject::connect(&portal, &AppearancePortal::changed, [&] { ++changes; });
    change(QStringLiteral("color-scheme"), 2);
    ASSERT_TRUE(test::waitFor([&] { return changes == 1; }));
    EXPECT_EQ(portal.colorScheme(), 2u);
    change(QStringLiteral("reduced-motion"), 0);
    ASSERT_TRUE(test::waitFor([&] { return changes == 2; }));
    // With reduced-motion now 0 and no variable set, reduceMotion() follows the portal to false.
    EXPECT_FALSE(reduceMotion());
}

} // namespace

} // namespace quaymark

#include "appearance_portal_test.moc"
