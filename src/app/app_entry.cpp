// The app module's entry, called by the `quaymark` executable through dlopen when no command
// word was given.

#include "app/app_delegate.h"
#include "async/clock.h"
#include "platform/json_file_defaults.h"
#include "platform/linux/dbus_notifier.h"
#include "platform/linux/qt_clipboard.h"
#include "platform/linux/qt_executor.h"
#include "platform/linux/single_instance.h"
#include "platform/opener_desktop.h"
#include "platform/xdg_autostart.h"
#include "ui/kit/widgets/app_icon.h"
#include "ui/kit/widgets/appearance.h"

#include <QApplication>
#include <QDBusConnection>
#include <QTimer>

#include <cstdlib>
#include <cstring>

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
    QApplication::setDesktopFileName("org.quaymark.Quaymark");

    bool togglePanel = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--toggle-panel") == 0) togglePanel = true;

    // A second start hands its request to the running app and ends.
    SingleInstance instance;
    switch (instance.claim(togglePanel ? SingleInstance::Request::togglePanel
                                       : SingleInstance::Request::activate)) {
    case SingleInstance::Outcome::first:
        break;
    case SingleInstance::Outcome::handedOver:
        return 0;
    case SingleInstance::Outcome::failed:
        return 1;
    }
    QApplication::setWindowIcon(appIcon());
    Appearance::instance().start();

    int status = 0;
    {
        QtExecutor executor;
        JsonFileDefaults defaults;
        XdgAutostart loginItems;
        DBusNotifier notifier;
        QtClipboard clipboard;
        OpenerDesktop desktop(
            [&executor](std::function<void()> job) { executor.runInBackground(std::move(job)); });
        auto delegate = std::make_shared<AppDelegate>(AppDelegate::Environment{
            executor, SystemClock::shared(), defaults, &loginItems, &notifier, &clipboard, &desktop});
        QObject::connect(&instance, &SingleInstance::activateRequested, [&delegate] { delegate->reopen(); });
        QObject::connect(&instance, &SingleInstance::actionRequested, [&delegate](const QString& action) {
            delegate->activateAction(action.toStdString());
        });
        // The single-instance claim has already waited for the bus, so asking it again costs nothing.
        const bool busAnswers = QDBusConnection::sessionBus().isConnected();
        QTimer::singleShot(0, [&delegate, togglePanel, busAnswers] {
            if (busAnswers) delegate->sessionBusAnswered();
            delegate->finishLaunching();
            if (togglePanel) delegate->activateAction("toggle-panel");
        });
        status = QApplication::exec();
        delegate.reset();
    }
    return status;
}
