#include "platform/linux/single_instance.h"

#include "linux_test_env.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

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

} // namespace
} // namespace quaymark
