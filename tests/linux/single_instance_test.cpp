#include "platform/linux/single_instance.h"

#include "linux_test_env.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace quaymark {
namespace {

// A start that hands its request over passes its activation token; the running instance keeps
// it for the window it raises next, for a panel toggle as much as for the main window.
TEST(SingleInstance, KeepsTheStartersActivationTokenForEveryRequest) {
    if (!test::hasPrivateBus) GTEST_SKIP() << "no private bus";
    setenv("QUAYMARK_INSTANCE_NAME", "org.quaymark.test.TokenInstance", 1);
    SingleInstance instance;
    ASSERT_EQ(instance.claim(SingleInstance::Request::activate, true), SingleInstance::Outcome::first);
    QString requested;
    QObject::connect(&instance, &SingleInstance::activateRequested, [&] { requested = "Activate"; });
    QObject::connect(&instance, &SingleInstance::actionRequested,
                     [&](const QString&) { requested = "ActivateAction"; });
    struct Case {
        QString method;
        QVariantList arguments;
    };
    const std::vector<Case> cases = {
        {"Activate", {}},
        {"ActivateAction", {QStringLiteral("toggle-panel"), QVariantList()}},
    };
    for (const auto& c : cases) {
        unsetenv("XDG_ACTIVATION_TOKEN");
        const QString token = "token-for-" + c.method;
        auto message =
            QDBusMessage::createMethodCall(SingleInstance::instanceName(), SingleInstance::objectPath(),
                                           "org.freedesktop.Application", c.method);
        message.setArguments(c.arguments + QVariantList{QVariantMap{{"activation-token", token}}});
        requested.clear();
        QDBusConnection::sessionBus().asyncCall(message);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (requested.isEmpty() && std::chrono::steady_clock::now() < end)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        ASSERT_EQ(requested, c.method);
        EXPECT_EQ(qEnvironmentVariable("XDG_ACTIVATION_TOKEN").toStdString(), token.toStdString());
    }
    unsetenv("XDG_ACTIVATION_TOKEN");
    unsetenv("QUAYMARK_INSTANCE_NAME");
}

// Processes events until the condition holds or the time is up; whether it holds.
template <class F> bool pumpUntil(F condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition() && std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// Whether the server has closed this client's connection.
bool closedByServer(int fd) {
    char byte;
    const ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

// Without a bus: clients of the local socket that send nothing are dropped after two seconds, at
// most sixteen are kept at once and any beyond them are closed at once; a request is served after.
TEST(SingleInstance, IdleLocalClientsAreDropped) {
    test::TempDir runtime;
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    setenv("QUAYMARK_INSTANCE_NAME", "org.quaymark.test.IdleClients", 1);
    {
        SingleInstance instance;
        ASSERT_EQ(instance.claim(SingleInstance::Request::activate, false), SingleInstance::Outcome::first);
        int activated = 0;
        QObject::connect(&instance, &SingleInstance::activateRequested, [&] { ++activated; });
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = (runtime / "org.quaymark.test.IdleClients.socket").string();
        ASSERT_LT(path.size(), sizeof address.sun_path);
        path.copy(address.sun_path, path.size());
        auto connectClient = [&] {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            // A full backlog refuses for a moment; the server takes them as its loop runs.
            pumpUntil(
                [&] { return ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0; },
                std::chrono::seconds(5));
            return fd;
        };

        std::vector<int> silent;
        for (int i = 0; i < 100; ++i)
            silent.push_back(connectClient());
        auto closed = [&] { return std::count_if(silent.begin(), silent.end(), closedByServer); };
        EXPECT_TRUE(pumpUntil([&] { return closed() >= 84; }, std::chrono::seconds(1))) << closed();
        EXPECT_EQ(closed(), 84) << "sixteen are kept until their deadline";
        EXPECT_TRUE(pumpUntil([&] { return closed() == 100; }, std::chrono::seconds(5))) << closed();

        const int client = connectClient();
        ASSERT_EQ(::write(client, "activate\n", 9), 9);
        char answer[3] = {};
        EXPECT_TRUE(pumpUntil([&] { return activated == 1 && ::recv(client, answer, 3, MSG_PEEK) == 3; },
                              std::chrono::seconds(2)));
        EXPECT_EQ(std::string(answer, 3), "ok\n");
        ::close(client);
        for (int fd : silent)
            ::close(fd);
    }
    unsetenv("QUAYMARK_INSTANCE_NAME");
    if (savedRuntime.isNull())
        unsetenv("XDG_RUNTIME_DIR");
    else
        setenv("XDG_RUNTIME_DIR", savedRuntime.constData(), 1);
}

} // namespace
} // namespace quaymark
