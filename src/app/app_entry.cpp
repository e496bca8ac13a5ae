// The app module's entry, called by the `quaymark` executable through dlopen when no command
// word was given.

#include "app/app_delegate.h"
#include "async/clock.h"
#include "discovery/tool_runs.h"
#include "platform/json_file_defaults.h"
#include "platform/linux/dbus_notifier.h"
#include "platform/linux/qt_clipboard.h"
#include "platform/linux/qt_executor.h"
#include "platform/opener_desktop.h"
#include "platform/xdg_autostart.h"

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
        QTimer::singleShot(0, [&delegate] { delegate->finishLaunching(); });
        status = QApplication::exec();
        // Quitting ends within moments: tool runs still going are ended, not waited for (started
        // stack commands are no tool runs and keep running).
        ToolRuns::abandonAll();
        delegate.reset();
    }
    return status;
}
