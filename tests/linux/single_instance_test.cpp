/*
 * Tests SingleInstance, which claims an instance name and turns requests from later starts into
 * activateRequested and actionRequested signals. One test sends org.freedesktop.Application
 * Activate and ActivateAction calls over the session bus with an activation token and checks that
 * the token ends up in XDG_ACTIVATION_TOKEN. The other test has no bus: it writes text lines to a
 * socket in XDG_RUNTIME_DIR while a hundred other clients stay connected and silent. Both tests
 * pick the instance name through QUAYMARK_INSTANCE_NAME and unset what they set at the end.
 */
#include "platform/linux/single_instance.h"

#include "linux_test_env.h"
#include "support/patience.h"
#include "support/silent_clients.h"
#include "support/temp_dir.h"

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
    // A test-only name, so the claim below does not meet another instance already holding the
    // normal one.
    setenv("QUAYMARK_INSTANCE_NAME", "org.quaymark.test.TokenInstance", 1);
    SingleInstance instance;
    // Outcome::first means this object now holds the name, so it receives requests instead of
    // handing its own over.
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
        // Cleared before each call so the check below can only see the token that this call
        // carried.
        unsetenv("XDG_ACTIVATION_TOKEN");
        const QString token = "token-for-" + c.method;
        auto message =
            QDBusMessage::createMethodCall(SingleInstance::instanceName(), SingleInstance::objectPath(),
                                           "org.freedesktop.Application", c.method);
        // The platform-data dictionary goes last, after the method's own arguments. For
        // ActivateAction those are the action name and its parameter list, as the freedesktop
        // Application interface lays them out.
        message.setArguments(c.arguments + QVariantList{QVariantMap{{"activation-token", token}}});
        requested.clear();
        // The call must be asynchronous: the handler runs on this same thread, so a blocking call
        // would wait for a reply that only this thread's event loop can produce.
        QDBusConnection::sessionBus().asyncCall(message);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Pumps events in waits of up to 100 ms, for at most 20 s, until one of the slots above
        // fills requested.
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
    // Tests once more after the deadline, so a condition met during the last processEvents still
    // counts as met.
    return condition();
}

// Without a bus, a request through the runtime folder's socket reaches the instance while a
// hundred other clients of the socket send nothing.
TEST(SingleInstance, ALocalRequestIsServedWhileOtherClientsAreSilent) {
    test::TempDir runtime;
    // A null result means the variable was unset, which the end of the test restores by unsetting
    // it rather than setting an empty value.
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    setenv("QUAYMARK_INSTANCE_NAME", "org.quaymark.test.IdleClients", 1);
    {
        SingleInstance instance;
        ASSERT_EQ(instance.claim(SingleInstance::Request::activate, false), SingleInstance::Outcome::first);
        int activated = 0;
        QString action;
        QObject::connect(&instance, &SingleInstance::activateRequested, [&] { ++activated; });
        QObject::connect(&instance, &SingleInstance::actionRequested, [&](const QString& a) { action = a; });
        // The socket is named after the instance name with ".socket", inside the runtime folder
        // set above.
        const auto socket = runtime / "org.quaymark.test.IdleClients.socket";
        test::SilentClients silent(socket, 100, false);
        // Waits until all 100 clients are connected, so the requests below have to be served
        // alongside them.
        ASSERT_TRUE(pumpUntil([&] { return silent.connected() == 100; }, test::kPatience));

        // Requests are newline-terminated text lines: "activate", or "action" followed by the
        // action name.
        EXPECT_TRUE(test::sendLocalRequest(socket, "activate\n", test::kPatience.count()));
        EXPECT_TRUE(test::sendLocalRequest(socket, "action toggle-panel\n", test::kPatience.count()));
        // Exactly one activation, so the activate line was not handled twice.
        EXPECT_TRUE(pumpUntil([&] { return activated == 1 && action == "toggle-panel"; }, test::kPatience));
    }
    unsetenv("QUAYMARK_INSTANCE_NAME");
    if (savedRuntime.isNull())
        unsetenv("XDG_RUNTIME_DIR");
    else
        setenv("XDG_RUNTIME_DIR", savedRuntime.constData(), 1);
}

} // namespace
} // namespace quaymark
