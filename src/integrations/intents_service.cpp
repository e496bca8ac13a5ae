#include "integrations/intents_service.h"

#include "integrations/intent_texts.h"
#include "integrations/intents.h"

#include <QDBusConnection>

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
    : QDBusAbstractAdaptor(parent), executor_(executor),
      environment_(std::make_unique<IntentEnvironment>(std::move(environment))) {}

IntentsService::~IntentsService() = default;

bool IntentsService::refusePort(uint port, const QDBusMessage& message) {
    if (port >= IntentTexts::minimumPort && port <= IntentTexts::maximumPort) return false;
    message.setDelayedReply(true);
    QDBusConnection::sessionBus().send(message.createErrorReply(
        QDBusError::InvalidArgs, QStringLiteral("The port must be between 1 and 65535, not %1.").arg(port)));
    return true;
}

QStringList IntentsService::ListDevPorts(const QDBusMessage& message, QString&) {
    message.setDelayedReply(true);
    spawn(executor_, ListPortsIntent::perform(*environment_), [message](ListPortsIntent::Result result) {
        QDBusConnection::sessionBus().send(
            message.createReply(QVariantList{toQt(result.lines), QString::fromStdString(result.dialog)}));
    });
    return {};
}

QString IntentsService::FreePort(uint port, const QDBusMessage& message) {
    if (refusePort(port, message)) return {};
    message.setDelayedReply(true);
    spawn(executor_, KillPortIntent::perform(*environment_, port), [message](std::string dialog) {
        QDBusConnection::sessionBus().send(message.createReply(QString::fromStdString(dialog)));
    });
    return {};
}

void IntentsService::OpenPort(uint port, const QDBusMessage& message) {
    if (refusePort(port, message)) return;
    OpenPortIntent::perform(*environment_, port);
}

} // namespace quaymark
