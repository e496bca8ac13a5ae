#include "app/app_delegate.h"

#include "app/app_commands.h"
#include "cli/command_line.h"
#include "discovery/port_scanner.h"
#include "integrations/settings_window.h"
#include "integrations/welcome_sheet.h"
#include "platform/clipboard.h"
#include "platform/notifier.h"
#include "ui/menubar/menu_bar_controller.h"
#include "ui/menubar/panel_window.h"
#include "ui/window/main_window_controller.h"

#include <QCoreApplication>

namespace quaymark {

namespace {
// The shortcut the welcome sheet shows: the default one, which is what the app registers.
constexpr const char* welcomeShortcutDisplay = "\u2325\u2318P";
} // namespace

AppDelegate::AppDelegate(Environment environment) : environment_(environment) {}

AppDelegate::~AppDelegate() = default;

std::weak_ptr<AppDelegate>& AppDelegate::sharedReference() {
    static std::weak_ptr<AppDelegate> reference;
    return reference;
}

std::shared_ptr<AppDelegate> AppDelegate::shared() {
    return sharedReference().lock();
}

std::shared_ptr<PortStore> AppDelegate::store() {
    if (store_) return store_;
    PortStore::Services services(environment_.executor, environment_.clock, environment_.defaults);
    services.scanner = PortScanner::scan;
    services.scanProblem = PortScanner::scanProblem;
    services.loginItems = environment_.loginItems;
    services.notifier = environment_.notifier;
    services.clipboard = environment_.clipboard;
    services.desktop = environment_.desktop;
    store_ = PortStore::create(std::move(services));

    // Every quit, by signal or otherwise, passes here before the event loop ends.
    std::weak_ptr<PortStore> weak = store_;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [weak] {
        if (auto store = weak.lock()) store->applicationWillTerminate();
    });
    return store_;
}

void AppDelegate::finishLaunching() {
    sharedReference() = weak_from_this();
    auto portStore = store();
    auto menuBar = std::make_unique<MenuBarController>(environment_.executor, environment_.clock, portStore);
    auto mainWindow = std::make_unique<MainWindowController>(environment_.executor, portStore);
    menuBar_ = std::move(menuBar);
    mainWindow_ = std::move(mainWindow);

    std::weak_ptr<AppDelegate> weak = weak_from_this();
    portStore->openWindow = [weak] {
        if (auto self = weak.lock()) self->reopen();
    };
    // The global hot key connects to the panel here once it exists. No update feed is
    // configured in this build, so there is no updater and no "Check for Updates…".
    Clipboard* clipboard = environment_.clipboard;
    settings_ = std::make_unique<SettingsWindow>(
        SettingsWindow::Services{portStore, environment_.defaults, environment_.executor, [clipboard] {
                                     if (clipboard) clipboard->setText(installCommandText());
                                 }});
    commands_ = std::make_unique<AppCommands>(false, [weak](AppCommand::Kind kind) {
        auto self = weak.lock();
        if (!self) return;
        if (kind == AppCommand::Kind::showMainWindow) self->reopen();
        if (kind == AppCommand::Kind::openSettings) self->settings_->show();
    });
    commands_->attach(menuBar_->panelWindow());
    settings_->onBuilt = [commands = commands_.get()](QWidget* window) { commands->attach(window); };
    QObject::connect(mainWindow_.get(), &MainWindowController::windowBuilt,
                     [commands = commands_.get()](QWidget* window) { commands->attach(window); });
    // The first-run sheet comes up over the main window until it has gone away once.
    QObject::connect(mainWindow_.get(), &MainWindowController::windowBuilt, [weak](QWidget* window) {
        if (auto self = weak.lock()) self->presentWelcome(window);
    });

    if (busAnswered_) menuBar_->attachSessionBus();
    // Quit signals were taken over before the delegate existed.
    if (showsWindowAtLaunch(environment_.defaults)) mainWindow_->show();
}

void AppDelegate::presentWelcome(QWidget* window) {
    Clipboard* clipboard = environment_.clipboard;
    Notifier* notifier = environment_.notifier;
    WelcomeModel::Services services;
    services.copyInstallCommand = [clipboard] {
        if (clipboard) clipboard->setText(installCommandText());
    };
    services.requestNotificationPermission = [notifier] {
        if (notifier) notifier->requestAuthorization();
    };
    presentWelcomeIfNeeded(window, environment_.defaults, store(), welcomeShortcutDisplay,
                           std::move(services));
}

void AppDelegate::sessionBusAnswered() {
    busAnswered_ = true;
    if (menuBar_) menuBar_->attachSessionBus();
}

void AppDelegate::reopen() {
    if (mainWindow_) mainWindow_->show();
}

void AppDelegate::activateAction(const std::string& action) {
    if (action == "toggle-panel" && menuBar_) menuBar_->togglePanel();
}

} // namespace quaymark
