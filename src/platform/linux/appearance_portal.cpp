/*
 * Reads the desktop portal's color-scheme and reduced-motion settings once over D-Bus, and keeps
 * them current from the portal's SettingChanged signal. attach makes one instance for the process.
 * Its constructor subscribes to the signal before it reads. Each later signal updates one cached
 * value and emits changed. A value stays empty when the bus is not connected, the call fails or
 * times out, or the reply is not an unsigned number.
 */
#include "platform/linux/appearance_portal.h"

#include "platform/linux/bus_names.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace quaymark {

namespace {

const QString kService = QString(bus::portal::service);
const QString kPath = QString(bus::portal::path);
const QString kInterface = QString(bus::portal::settings);
const QString kNamespace = QString(bus::portal::appearance);

// The portal wraps values in variants, some versions twice.
std::optional<uint> unsignedValue(QVariant value) {
    // Strips nested QDBusVariant layers until a plain value is left; a value that is not a number
    // gives empty.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint number = value.toUInt(&ok);
    return ok ? std::optional<uint>(number) : std::nullopt;
}

// One blocking call, bounded: a missing portal must not hold up the start of the app.
std::optional<uint> readSetting(QDBusConnection& bus, const QString& key) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    call << kNamespace << key;
    // Waits at most 500 ms; an error reply or a time-out leaves the setting empty.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 500);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return unsignedValue(reply.arguments().constFirst());
}

} // namespace

namespace {
AppearancePortal* attached = nullptr;
}

AppearancePortal& AppearancePortal::attach(QDBusConnection bus) {
    // Later calls ignore their bus argument and return the first instance.
    if (!attached) attached = new AppearancePortal(bus);
    return *attached;
}

AppearancePortal* AppearancePortal::current() {
    return attached;
}

AppearancePortal::AppearancePortal(QDBusConnection bus) {
    if (!bus.isConnected()) return;
    // Follow changes first, so one made while we read is not lost.
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QDBusMessage)));
    colorScheme_ = readSetting(bus, QStringLiteral("color-scheme"));
    reducedMotion_ = readSetting(bus, QStringLiteral("reduced-motion"));
}

void AppearancePortal::onSettingChanged(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    // The signal carries namespace, key and value; other shapes and other namespaces are ignored,
    // and unknown keys emit nothing.
    if (arguments.size() != 3) return;
    const QString nameSpace = arguments[0].toString();
    const QString key = arguments[1].toString();
    const QVariant value = arguments[2];
    if (nameSpace != kNamespace) return;
    if (key == QStringLiteral("color-scheme"))
        colorScheme_ = unsignedValue(value);
    else if (key == QStringLiteral("reduced-motion"))
        reducedMotion_ = unsignedValue(value);
    else
        return;
    emit changed();
}

} // namespace quaymark
