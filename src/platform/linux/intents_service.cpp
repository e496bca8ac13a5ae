/*
 * Serves the port intents as exported D-Bus slots on the session bus. ListDevPorts and FreePort
 * mark their reply as delayed and run the intent through spawn on the executor. The continuation
 * then sends the real reply, using the connection and message captured while the call was current.
 * OpenPort runs its intent directly and answers with nothing. All three first pass the port
 * through refusePort, which answers a bad call with an InvalidArgs error.
 */
#include "platform/linux/intents_service.h"

#include "integrations/intent_texts.h"
#include "integrations/intents.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace quaymark {

namespace {

QStringList toQt(const std::vector<std::string>& lines) {
    QStringList list;
    for (const auto& line : lines)
        list << QString::fromStdString(line);
    return list;
}

} // namespace

IntentsService::IntentsService(Executor& executor, IntentEnvironment environment, QObject* parent)
    : QObject(parent), executor_(executor),
      environment_(std::make_unique<IntentEnvironment>(std::move(environment))) {}

IntentsService::~IntentsService() = default;

bool IntentsService::registerOn(const QString& objectPath) {
    return QDBusConnection::sessionBus().registerObject(objectPath, QString::fromLatin1(interfaceName), this,
                                                        QDBusConnection::ExportAllSlots);
}

// Returns true only after the error reply is already sent, so callers just return; e.g. port 70000
// gets "The port must be between 1 and 65535, not 70000."
bool IntentsService::refusePort(uint port) {
    if (port >= IntentTexts::minimumPort && port <= IntentTexts::maximumPort) return false;
    sendErrorReply(QDBusError::InvalidArgs,
                   QStringLiteral("The port must be between 1 and 65535, not %1.").arg(port));
    return true;
}

QStringList IntentsService::ListDevPorts(QString&) {
    setDelayedReply(true);
    // connection() and message() belong to the call being served, so copies are captured for the
    // continuation, which may run after the slot has returned.
    auto bus = connection();
    auto request = message();
    spawn(executor_, ListPortsIntent::perform(*environment_), [bus, request](ListPortsIntent::Result result) {
        bus.send(
            request.createReply(QVariantList{toQt(result.lines), QString::fromStdString(result.dialog)}));
    });
    // With a delayed reply this return value is not sent; the real answer carries two values, the
    // lines and the dialog text.
    return {};
}

QString IntentsService::FreePort(uint port) {
    if (refusePort(port)) return {};
    setDelayedReply(true);
    auto bus = connection();
    auto request = message();
    spawn(executor_, KillPortIntent::perform(*environment_, port), [bus, request](std::string dialog) {
        bus.send(request.createReply(QString::fromStdString(dialog)));
    });
    return {};
}

void IntentsService::OpenPort(uint port) {
    if (refusePort(port)) return;
    OpenPortIntent::perform(*environment_, port);
}

} // namespace quaymark
