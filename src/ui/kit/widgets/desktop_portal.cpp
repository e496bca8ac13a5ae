#include "ui/kit/widgets/desktop_portal.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusVariant>

namespace quaymark {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");

// The portal wraps values in variants, some versions twice.
std::optional<uint> unsignedValue(QVariant value) {
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint number = value.toUInt(&ok);
    return ok ? std::optional<uint>(number) : std::nullopt;
}

std::optional<uint> readSetting(QDBusInterface& portal, const QString& key) {
    QDBusReply<QVariant> reply = portal.call(QStringLiteral("Read"), kNamespace, key);
    if (!reply.isValid()) return std::nullopt;
    return unsignedValue(reply.value());
}

} // namespace

AppearancePortal& AppearancePortal::instance() {
    static AppearancePortal* portal = new AppearancePortal();
    return *portal;
}

AppearancePortal::AppearancePortal() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusInterface portal(kService, kPath, kInterface, bus);
    if (!portal.isValid()) return;
    portal.setTimeout(500);
    colorScheme_ = readSetting(portal, QStringLiteral("color-scheme"));
    reducedMotion_ = readSetting(portal, QStringLiteral("reduced-motion"));
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));
}

void AppearancePortal::onSettingChanged(const QString& nameSpace, const QString& key,
                                        const QDBusVariant& value) {
    if (nameSpace != kNamespace) return;
    if (key == QStringLiteral("color-scheme"))
        colorScheme_ = unsignedValue(value.variant());
    else if (key == QStringLiteral("reduced-motion"))
        reducedMotion_ = unsignedValue(value.variant());
    else
        return;
    emit changed();
}

} // namespace quaymark
