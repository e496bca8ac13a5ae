#include "platform/linux/wayland_shell.h"

#include "platform/layer_shell/layer_shell_properties.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QtGlobal>

#include <dlfcn.h>

namespace quaymark {

namespace {
constexpr char kQtShell[] = "xdg-shell";
} // namespace

void preferLayerShell() {
    if (qEnvironmentVariableIsSet(layer_shell::kShellVariable)) {
        // Qt shows no window at all when none of the user's shells loads: its own follows them.
        const QByteArray chosen = qgetenv(layer_shell::kShellVariable);
        if (!chosen.split(';').contains(kQtShell))
            qputenv(layer_shell::kShellVariable, chosen + ';' + kQtShell);
        return;
    }
    qputenv(layer_shell::kShellVariable, layer_shell::kShellChoice);
    // The plugin's folder lies beside this module. Qt would look beside the executable only where
    // it can tell where that is, which a process that changed its user cannot always.
    Dl_info module{};
    if (dladdr(reinterpret_cast<void*>(&preferLayerShell), &module) && module.dli_fname)
        QCoreApplication::addLibraryPath(QFileInfo(QString::fromLocal8Bit(module.dli_fname)).absolutePath());
}

void forgetShellChoice() {
    // On Wayland the plugin clears it as Qt loads it, which is when the first window shows.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
    if (qgetenv(layer_shell::kShellVariable) == layer_shell::kShellChoice)
        qunsetenv(layer_shell::kShellVariable);
}

} // namespace quaymark
