#include "ui/menubar/tray_desktop.h"

#include "platform/linux/appearance_portal.h"

#include <QFile>
#include <QStandardPaths>

namespace quaymark {

namespace {

// Plasma's settings files are small; anything far larger is not one and is left unread.
constexpr qint64 kSettingsFileLimit = 1 << 20;

std::string configText(const QString& name) {
    QFile file(QStandardPaths::locate(QStandardPaths::GenericConfigLocation, name));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > kSettingsFileLimit)
        return {};
    return file.read(kSettingsFileLimit).toStdString();
}

} // namespace

TrayDesktop readTrayDesktop() {
    TrayDesktop desktop;
    desktop.currentDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP").toStdString();
    if (const AppearancePortal* portal = AppearancePortal::current())
        if (auto scheme = portal->colorScheme()) desktop.colorScheme = *scheme;
    if (desktopNamed(desktop.currentDesktop, "KDE")) {
        desktop.plasmarc = configText(QStringLiteral("plasmarc"));
        desktop.kdeglobals = configText(QStringLiteral("kdeglobals"));
    }
    return desktop;
}

bool symbolicIconInstalled(const std::string& name) {
    const QString path =
        QStringLiteral("icons/hicolor/symbolic/apps/%1.svg").arg(QString::fromStdString(name));
    return !QStandardPaths::locate(QStandardPaths::GenericDataLocation, path).isEmpty();
}

} // namespace quaymark
