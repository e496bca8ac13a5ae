// The app module's entry, called by the `quaymark` executable through dlopen when no command
// word was given.

#include "app/app_delegate.h"
#include "async/clock.h"
#include "platform/json_file_defaults.h"
#include "platform/linux/dbus_notifier.h"
#include "platform/linux/qt_clipboard.h"
#include "platform/linux/qt_executor.h"
#include "platform/linux/quit_signals.h"
#include "platform/linux/session_bus_probe.h"
#include "platform/opener_desktop.h"
#include "platform/xdg_autostart.h"
#include "ui/kit/widgets/app_icon.h"
#include "ui/kit/widgets/appearance.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>

extern "C" __attribute__((visibility("default"))) int quaymark_run_app(int argc, char** argv) {
    using namespace quaymark;
    // Without a display the app still runs its store; it just shows nothing.
    auto empty = [](const char* name) {
        const char* v = std::getenv(name);
        return !v || !*v;
    };
    if (empty("DISPLAY") && empty("WAYLAND_DISPLAY") && empty("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    QApplication app(argc, argv);
    QApplication::setApplicationName("Quaymark");
    QApplication::setQuitOnLastWindowClosed(false);
    // Before anything that may wait (the settings file, the session bus), and kept to the end, so
    // a quit signal always quits through the event loop and never ends the process abruptly.
    QuitSignals quitSignals([](int) { QCoreApplication::quit(); });
    QApplication::setWindowIcon(appIcon());
    Appearance::instance().start();

    int status = 0;
    {
        QtExecutor executor;
        JsonFileDefaults defaults;
        XdgAutostart loginItems;
        // No notifications until the session bus answers; a silent one must not hold up the scan.
        DBusNotifier notifier{QDBusConnection(QString())};
        SessionBusProbe busProbe([&notifier] {
            notifier.attach(QDBusConnection::sessionBus());
            Appearance::instance().followPortal(QDBusConnection::sessionBus());
        });
        QtClipboard clipboard;
        OpenerDesktop desktop(
            [&executor](std::function<void()> job) { executor.runInBackground(std::move(job)); });
        auto delegate = std::make_shared<AppDelegate>(AppDelegate::Environment{
            executor, SystemClock::shared(), defaults, &loginItems, &notifier, &clipboard, &desktop});
        QTimer::singleShot(0, [&delegate] { delegate->finishLaunching(); });
        status = QApplication::exec();
        delegate.reset();
    }
    return status;
}
