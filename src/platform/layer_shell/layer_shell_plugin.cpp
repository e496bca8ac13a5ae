#include "platform/layer_shell/layer_shell_plugin.h"

#include "platform/layer_shell/layer_shell_integration.h"
#include "platform/layer_shell/layer_shell_properties.h"

#include <QLibraryInfo>
#include <QVersionNumber>

namespace quaymark::layer_shell {

QtWaylandClient::QWaylandShellIntegration* LayerShellPlugin::create(const QString&, const QStringList&) {
    // Qt has read the app's choice; the programs the app starts make their own.
    if (qgetenv(kShellVariable) == kShellChoice) qunsetenv(kShellVariable);
    // The private interface this plugin is built on is declared for Qt 6.4 only; elsewhere Qt
    // goes on to its own xdg-shell.
    const QVersionNumber qt = QLibraryInfo::version();
    if (qt.majorVersion() != 6 || qt.minorVersion() != 4) return nullptr;
    return new LayerShellIntegration;
}

} // namespace quaymark::layer_shell
