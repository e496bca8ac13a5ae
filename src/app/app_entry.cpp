// The app module's entry, called by the `quaymark` executable through dlopen when no command
// word was given.

#include "app/app_delegate.h"
#include "app/stall_probe.h"
#include "async/clock.h"
#include "discovery/tool_runs.h"
#include "integrations/intents.h"
#include "integrations/intents_service.h"
#include "platform/bus_name.h"
#include "platform/json_file_defaults.h"
#include "platform/linux/dbus_notifier.h"
#include "platform/linux/display_probe.h"
#include "platform/linux/file_manager_desktop.h"
#include "platform/linux/qt_clipboard.h"
#include "platform/linux/qt_executor.h"
#include "platform/linux/quit_signals.h"
#include "platform/linux/session_bus_probe.h"
#include "platform/linux/single_instance.h"
#include "platform/linux/wayland_shell.h"
#include "platform/xdg_autostart.h"
#include "ui/kit/widgets/app_icon.h"
#include "ui/kit/widgets/appearance.h"
#include "ui/kit/widgets/focus_ring.h"
#include "ui/kit/widgets/key_repeat.h"

#include <QApplication>
#include <QDBusConnection>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The name as it can be shown on a terminal: control and non-ASCII bytes escaped.
std::string printable(const char* text) {
    std::string out;
    for (const char* c = text; *c; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
            out += *c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        }
    }
    return out;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int quaymark_run_app(int argc, char** argv) {
    using namespace quaymark;
    // The bus would refuse such a name, and libdbus aborts the process on the first call that
    // uses it; so it is refused before anything reaches the bus (the toolkit's start included).
    if (const char* name = std::getenv("QUAYMARK_INSTANCE_NAME"); name && *name && !isValidBusName(name)) {
        std::fprintf(stderr,
                     "quaymark: QUAYMARK_INSTANCE_NAME \"%s\" is not a valid D-Bus name: two or more "
                     "elements separated by dots, each of letters, digits, \"_\" and \"-\" and not "
                     "starting with a digit\n",
                     printable(name).c_str());
        return 2;
    }
    // Without a display the app still runs its store; it just shows nothing.
    auto empty = [](const char* name) {
        const char* v = std::getenv(name);
        return !v || !*v;
    };
    if (empty("DISPLAY") && empty("WAYLAND_DISPLAY") && empty("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A display that was named but does not answer: Qt would abort the process.
    if (const auto failures = unreachableDisplays(); !failures.empty()) {
        std::fprintf(stderr, "quaymark: no display to show the app on\n");
        for (const std::string& failure : failures)
            std::fprintf(stderr, "  %s\n", printable(failure.c_str()).c_str());
        return 2;
    }

    preferLayerShell();
    QApplication app(argc, argv);
    forgetShellChoice();
    mendKeyRepeats(app);
    ringsFollowInput(app);
    QApplication::setApplicationName("Quaymark");
    QApplication::setQuitOnLastWindowClosed(false);
    // Before anything that may wait (the settings file, the session bus), and kept to the end, so
    // a quit signal always quits through the event loop and never ends the process abruptly.
    bool quitting = false;
    QuitSignals quitSignals([&quitting](int) {
        quitting = true;
        QCoreApplication::quit();
    });
    QApplication::setDesktopFileName("org.quaymark.Quaymark");
    StallProbe::startIfAsked(&app);

    // The desktop entry's actions: the panel, and the list of dev servers as a notification.
    SingleInstance::Request request = SingleInstance::Request::activate;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--toggle-panel") == 0) request = SingleInstance::Request::togglePanel;
        if (std::strcmp(argv[i], "--list-ports") == 0) request = SingleInstance::Request::listPorts;
    }

    // A second start hands its request to the running app and ends.
    SingleInstance instance;
    const bool bus = SingleInstance::sessionBusAnswers();
    if (quitting) return 0;
    switch (instance.claim(request, bus)) {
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
        // No notifications until the session bus answers; a silent one must not hold up the scan.
        DBusNotifier notifier{QDBusConnection(QString())};
        QtClipboard clipboard;
        FileManagerDesktop desktop(
            [&executor](std::function<void()> job) { executor.runInBackground(std::move(job)); });
        auto delegate = std::make_shared<AppDelegate>(AppDelegate::Environment{
            executor, SystemClock::shared(), defaults, &loginItems, &notifier, &clipboard, &desktop});
        SessionBusProbe busProbe([&notifier, &desktop, &delegate] {
            notifier.attach(QDBusConnection::sessionBus());
            desktop.attach(QDBusConnection::sessionBus());
            Appearance::instance().followPortal(QDBusConnection::sessionBus());
            if (delegate) delegate->sessionBusAnswered();
        });
        // Requests from later starts that come before launching has finished wait for it.
        bool launched = false;
        std::vector<std::function<void()>> early;
        auto afterLaunch = [&launched, &early](std::function<void()> request) {
            if (launched)
                request();
            else
                early.push_back(std::move(request));
        };
        QObject::connect(&instance, &SingleInstance::activateRequested,
                         [&delegate, afterLaunch] { afterLaunch([&delegate] { delegate->reopen(); }); });
        QObject::connect(
            &instance, &SingleInstance::actionRequested, [&delegate, afterLaunch](const QString& action) {
                afterLaunch([&delegate, name = action.toStdString()] { delegate->activateAction(name); });
            });
        // The intents answer from now on, before launching has finished: until then freeing a
        // port says the app is not ready and listing scans on its own.
        IntentEnvironment intents;
        intents.store = [] {
            auto running = AppDelegate::shared();
            return running ? running->store() : nullptr;
        };
        intents.openURL = [&desktop](const std::string& url) { desktop.openURL(url); };
        std::unique_ptr<IntentsService> intentsService;
        if (bus) intentsService = std::make_unique<IntentsService>(executor, std::move(intents), &instance);
        // Launching needs the settings, which are read on a thread of their own meanwhile: the
        // event loop runs while a large file is read. The single-instance claim has already found
        // out whether the bus answers; a silent one is never asked again here.
        auto finishLaunching = [&delegate, &launched, &early, request, bus] {
            if (!delegate || launched) return;
            if (bus) delegate->sessionBusAnswered();
            delegate->finishLaunching();
            if (request != SingleInstance::Request::activate)
                delegate->activateAction(SingleInstance::actionName(request).toStdString());
            launched = true;
            for (auto& waiting : std::exchange(early, {}))
                waiting();
        };
        defaults.whenLoaded([&executor, finishLaunching] { executor.post(finishLaunching); });
        status = QApplication::exec();
        // Quitting ends within moments: tool runs still going are ended, not waited for (started
        // stack commands are no tool runs and keep running).
        ToolRuns::abandonAll();
        delegate.reset();
    }
    return status;
}
