/*
 * Tests SessionBusProbe in three ways. The first is its parsing of a D-Bus address into the socket
 * of the first usable unix entry. The second is that its callback runs only when a real bus
 * answers. The third is that a DBusNotifier that was built unconnected starts posting once the
 * probe's callback attaches the session bus. The two bus tests need the private session bus that
 * test::hasPrivateBus reports, skip without it, and poll with test::waitFor.
 */
#include "platform/linux/dbus_notifier.h"
#include "platform/linux/session_bus_probe.h"

#include "fake_notification_server.h"
#include "linux_test_env.h"
#include "support/temp_dir.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace quaymark {
namespace {

// Each case pairs an address with the expected socket name and abstract flag. Non-unix entries
// such as tcp are passed over, and keys such as guid may come before the path. %20 is decoded to a
// space. A unix entry with only tmpdir, a malformed escape, an empty path and an empty address all
// give nullopt.
TEST(SessionBusProbe, SocketOfTheFirstUnixAddress) {
    struct Case {
        std::string address;
        std::optional<std::pair<std::string, bool>> socket;
    };
    for (const auto& c : std::vector<Case>{
             {"unix:path=/run/user/1000/bus", {{"/run/user/1000/bus", false}}},
             {"unix:abstract=/tmp/dbus-x,guid=0f", {{"/tmp/dbus-x", true}}},
             {"tcp:host=h,port=1;unix:guid=0f,path=/a%20b", {{"/a b", false}}},
             {"unix:tmpdir=/tmp", std::nullopt},
             {"unix:path=/bad%zz", std::nullopt},
             {"unix:path=", std::nullopt},
             {"", std::nullopt},
         }) {
        const auto found = SessionBusProbe::socketAddress(c.address);
        // Reduces the result to a (name, abstract) pair so one comparison covers both the found
        // and the missing case; the address is printed when a case fails.
        EXPECT_EQ(found ? std::optional(std::pair(found->name, found->abstract)) : std::nullopt, c.socket)
            << c.address;
    }
}

// A bus that answers is reported; one that accepts and stays silent holds up nothing.
TEST(SessionBusProbe, AnswersOnlyWhenTheBusDoes) {
    if (!test::hasPrivateBus) GTEST_SKIP() << "no private session bus (dbus-run-session missing)";
    bool answered = false;
    SessionBusProbe live([&] { answered = true; });
    EXPECT_TRUE(test::waitFor([&] { return answered; }));

    test::TempDir dir;
    const std::string path = (dir / "bus").string();
    // This socket listens but nothing ever accepts on it or writes to it, so a probe can connect
    // and then hears no answer.
    const int silent = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    // where was zero-initialised, so the bytes after the copied path already end the string that
    // bind reads.
    path.copy(where.sun_path, path.size());
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&where), sizeof where), 0);
    ASSERT_EQ(::listen(silent, 4), 0);
    // The variable points at the silent socket only while the quiet probe is constructed and is
    // restored right after, so later code in this process sees the real bus again.
    const std::string saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path).c_str(), 1);
    answered = false;
    SessionBusProbe quiet([&] { answered = true; });
    setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
    // A 1 ms timer counts event loop turns; reaching 20 turns shows the quiet probe's wait did not
    // block the loop.
    int turns = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++turns; });
    tick.start(1);
    EXPECT_TRUE(test::waitFor([&] { return turns >= 20; })) << "the event loop was held up";
    // The quiet probe must not call back, because its bus never answered.
    EXPECT_FALSE(answered);
    ::close(silent);
}

// A notifier made before the bus answered posts nothing until the bus is attached, then works.
TEST(SessionBusProbe, NotifierAttachedOnceTheBusAnswers) {
    if (!test::hasPrivateBus) GTEST_SKIP() << "no private session bus (dbus-run-session missing)";
    test::FakeServer server(false);
    ASSERT_TRUE(server.ready());
    // A QDBusConnection made from an empty name is not connected, so this post goes nowhere.
    DBusNotifier notifier{QDBusConnection(QString())};
    notifier.post("id", {"before", "b", false, std::nullopt, nlohmann::json()});
    // The callback gives the notifier the real session bus once the probe has heard the bus
    // answer.
    SessionBusProbe probe([&] { notifier.attach(QDBusConnection::sessionBus()); });
    // Posts "after" on every poll until the fake server records a call, so the first recorded call
    // shows whether "before" was held and replayed.
    EXPECT_TRUE(test::waitFor([&] {
        notifier.post("id", {"after", "b", false, std::nullopt, nlohmann::json()});
        return !server.calls().empty();
    }));
    ASSERT_FALSE(server.calls().empty());
    // The first call is "after", so the post made before attach was dropped rather than queued.
    EXPECT_EQ(server.calls().front()["summary"], "after");
}

} // namespace
} // namespace quaymark
