#include "platform/linux/wayland_shell.h"

#include "platform/layer_shell/layer_shell_properties.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QtGlobal>

namespace quaymark {

void preferLayerShell() {
    if (qEnvironmentVariableIsSet(layer_shell::kShellVariable)) return;
    qputenv(layer_shell::kShellVariable, layer_shell::kShellChoice);
}

void forgetShellChoice() {
    // On Wayland the plugin clears it as Qt loads it, which is when the first window shows.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
    if (qgetenv(layer_shell::kShellVariable) == layer_shell::kShellChoice)
        qunsetenv(layer_shell::kShellVariable);
}

} // namespace quaymark
