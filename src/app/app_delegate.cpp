/*
 * Builds and wires the running app in one start-up pass: a lazily made PortStore, the menu bar,
 * the main window, the settings window, the app-wide command actions and the global hot key. Every
 * callback handed to these parts holds the delegate weakly, so none of them keeps it alive and
 * each does nothing once it is gone. The session bus may answer before or after finishLaunching;
 * busAnswered_ records an early answer so finishLaunching attaches the tray and sets up the hot
 * key then, and sessionBusAnswered does it for a late one.
 */
#include "app/app_delegate.h"

#include "app/app_commands.h"
#include "cli/command_line.h"
#include "discovery/login_environment.h"
#include "discovery/port_scanner.h"
#include "integrations/intent_texts.h"
#include "integrations/intents.h"
#include "integrations/settings_window.h"
#include "integrations/updater.h"
#include "integrations/welcome_sheet.h"
#include "platform/clipboard.h"
#include "platform/linux/global_hot_key.h"
#include "platform/linux/hot_key_back_ends.h"
#include "platform/notifier.h"
#include "ui/kit/widgets/keycaps.h"
#include "ui/menubar/menu_bar_controller.h"
#include "ui/menubar/panel_footer.h"
#include "ui/menubar/panel_page.h"
#include "ui/menubar/panel_window.h"
#include "ui/window/shell/all_window_parts.h"
#include "ui/window/shell/main_window.h"
#include "ui/window/shell/main_window_controller.h"

#include <QApplication>
#include <QCoreApplication>

namespace quaymark {

AppDelegate::AppDelegate(Environment environment) : environment_(environment) {}

AppDelegate::~AppDelegate() = default;

// A function-local static, so it exists before any delegate; it stays empty until finishLaunching
// stores the delegate in it, and shared() returns null once the delegate is destroyed.
std::weak_ptr<AppDelegate>& AppDelegate::sharedReference() {
    static std::weak_ptr<AppDelegate> reference;
    return reference;
}

std::shared_ptr<AppDelegate> AppDelegate::shared() {
    return sharedReference().lock();
}

// Made on the first call and cached; later calls, including the one from listPortsAsNotification,
// return the same store.
std::shared_ptr<PortStore> AppDelegate::store() {
    if (store_) return store_;
    PortStore::Services services(environment_.executor, environment_.clock, environment_.defaults);
    services.scanner = PortScanner::scanListening;
    services.scanProblem = PortScanner::scanProblem;
    services.loginItems = environment_.loginItems;
    services.notifier = environment_.notifier;
    services.clipboard = environment_.clipboard;
    services.desktop = environment_.desktop;
    services.loginEnvironment = [] { return readLoginEnvironment(ProcessArguments::loginShell()); };
    store_ = PortStore::create(std::move(services));

    // Every quit, by signal or otherwise, passes here before the event loop ends.
    std::weak_ptr<PortStore> weak = store_;
    // The hook holds the store weakly so it neither keeps the store alive nor calls into it after
    // it has gone.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [weak] {
        if (auto store = weak.lock()) store->applicationWillTerminate();
    });
    return store_;
}

void AppDelegate::finishLaunching() {
    // weak_from_this is empty unless the delegate is owned by a shared_ptr, and then shared() and
    // every weak callback below stay empty.
    sharedReference() = weak_from_this();
    auto portStore = store();
    auto menuBar = std::make_unique<MenuBarController>(environment_.executor, portStore);
    // The status item comes first: where a tray is there, its icon is in it before anything else
    // is built.
    if (busAnswered_) menuBar->attachSessionBus();
    // The main window shows the first-run sheet until it has gone away once.
    WindowParts parts = windowParts();
    // The main window asks for the sheet only when it needs it; if the delegate has gone it gets
    // null.
    parts.welcome = [weak = weak_from_this()](std::shared_ptr<PortStore> store,
                                              std::function<void()> onDone) {
        auto self = weak.lock();
        return self ? self->makeWelcome(std::move(store), std::move(onDone)) : nullptr;
    };
    auto mainWindow = std::make_unique<MainWindowController>(environment_.executor, portStore,
                                                             std::move(parts), &environment_.defaults);
    menuBar_ = std::move(menuBar);
    mainWindow_ = std::move(mainWindow);

    std::weak_ptr<AppDelegate> weak = weak_from_this();
    portStore->openWindow = [weak] {
        if (auto self = weak.lock()) self->reopen();
    };
    // Updates exist only in a build that names a feed; no update framework is linked, so its
    // controller checks nothing.
    const bool updatesConfigured = Updater::isConfigured();
    if (updatesConfigured) Updater::shared().controller = std::make_shared<NullUpdaterController>();
    // Bringing the app forward: its shown windows come to the front.
    Updater::shared().activateApp = [] {
        for (auto* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || window->windowType() == Qt::Popup) continue;
            window->raise();
            window->activateWindow();
        }
    };

    // The hot key and a click on the icon reach the same toggle. An X11 grab starts at once; the
    // other ways wait until the session bus answers.
    auto log = standardErrorLog();
    auto x11 = makeX11HotKeyBackEnd(log);
    // Without an X11 back end the hot key starts on NoHotKey and is given a session-bus back end
    // later by sessionBusAnswered.
    const bool grabs = x11 != nullptr;
    hotKey_ = std::make_unique<GlobalHotKey>(environment_.defaults, environment_.executor,
                                             grabs ? std::move(x11) : std::make_unique<NoHotKey>(), log);
    hotKey_->onPress = [weak] {
        if (auto self = weak.lock(); self && self->menuBar_) self->menuBar_->togglePanel();
    };
    // An X11 grab is set up at once; otherwise, if the bus has already answered,
    // sessionBusAnswered swaps in its back end and sets up now, and if not it does so when the bus
    // answers.
    if (grabs) {
        hotKey_->setUp();
    } else if (busAnswered_) {
        sessionBusAnswered();
    }

    PanelFooterModel::Services footerServices;
    Clipboard* clipboard = environment_.clipboard;
    footerServices.copyInstallCommand = [clipboard] {
        if (clipboard) clipboard->setText(installCommandText());
    };
    footerServices.checkForUpdates = [] { Updater::shared().checkForUpdates(); };
    footerServices.quit = [] { QCoreApplication::quit(); };
    // From the open panel (its window button, Ctrl+0 there) the keyboard goes on to the window.
    const std::function<void()> openWindow = menuBar_->fromPanel([weak] {
        if (auto self = weak.lock()) self->reopen();
    });
    footerServices.openWindow = openWindow;
    footerServices.updatesConfigured = updatesConfigured;
    auto* list = menuBar_->panelPage();
    list->setFooter(new PanelFooter(list->sharedState(), portStore, *hotKey_, footerServices));

    SettingsWindow::Services settingsServices{portStore, environment_.defaults, environment_.executor,
                                              *hotKey_};
    settingsServices.copyInstallCommand = footerServices.copyInstallCommand;
    if (updatesConfigured) settingsServices.updater = &Updater::shared();
    settings_ = std::make_unique<SettingsWindow>(std::move(settingsServices));
    // Each kind is checked in turn and at most one matches; self is locked first because
    // openSettings needs settings_.
    commands_ = std::make_unique<AppCommands>(updatesConfigured, [weak, openWindow](AppCommand::Kind kind) {
        auto self = weak.lock();
        if (!self) return;
        if (kind == AppCommand::Kind::checkForUpdates) Updater::shared().checkForUpdates();
        if (kind == AppCommand::Kind::showMainWindow) openWindow();
        if (kind == AppCommand::Kind::openSettings) self->settings_->show();
        if (kind == AppCommand::Kind::quit) QCoreApplication::quit();
    });
    // The panel's settings menu holds its own Quit on Ctrl+Q.
    commands_->attach(menuBar_->panelWindow(), {AppCommand::Kind::quit});
    // The settings window is built later, so its actions are attached when it reports being built.
    settings_->onBuilt = [commands = commands_.get()](QWidget* window) { commands->attach(window); };
    mainWindow_->openSettings = [weak] {
        if (auto self = weak.lock()) self->settings_->show();
    };
    mainWindow_->hotKeyCaps = [weak] {
        auto self = weak.lock();
        // Without a delegate or hot key the main window gets an empty list of caps.
        if (!self || !self->hotKey_) return QStringList();
        return keycapList(self->hotKey_->current().caps());
    };
    mainWindow_->hotKeyRegistration = [weak] {
        auto self = weak.lock();
        // Reports pending while there is no delegate or hot key to ask.
        return self && self->hotKey_ ? self->hotKey_->registration.get() : HotKeyRegistration::pending;
    };
    auto hotKeyChanged = [weak] {
        if (auto self = weak.lock()) self->mainWindow_->hotKeyChanged();
    };
    // The subscriptions are kept for the delegate's lifetime; both a new shortcut and a new
    // registration state refresh the main window.
    hotKeyWatch_.push_back(hotKey_->observeShortcut(hotKeyChanged));
    hotKeyWatch_.push_back(hotKey_->registration.observe(hotKeyChanged));
    QObject::connect(mainWindow_.get(), &MainWindowController::windowBuilt,
                     [commands = commands_.get()](QWidget* window) { commands->attach(window); });

    // Quit signals were taken over before the delegate existed.
    if (showsWindowAtLaunch(environment_.defaults)) mainWindow_->show();
}

// Dereferences hotKey_, so it must be called after finishLaunching has made the hot key.
QWidget* AppDelegate::makeWelcome(std::shared_ptr<PortStore> store, std::function<void()> onDone) {
    Clipboard* clipboard = environment_.clipboard;
    Notifier* notifier = environment_.notifier;
    WelcomeModel::Services services;
    services.done = std::move(onDone);
    services.copyInstallCommand = [clipboard] {
        if (clipboard) clipboard->setText(installCommandText());
    };
    services.requestNotificationPermission = [notifier] {
        if (notifier) notifier->requestAuthorization();
    };
    auto* sheet = new WelcomeSheet(std::move(store), hotKey_->current().caps(), std::move(services));
    sheet->followShortcut(*hotKey_);
    if (menuBar_) {
        // The sheet gets the current tray state now and follows each later change through the
        // signal.
        sheet->setTrayMissing(menuBar_->isTrayMissing());
        QObject::connect(menuBar_.get(), &MenuBarController::trayMissingChanged, sheet,
                         &WelcomeSheet::setTrayMissing);
    }
    // Drawn inside the main window's sheet rather than as a window of its own; the app's shortcuts
    // work while it is up.
    sheet->setWindowFlags(Qt::Widget);
    // commands_ is null if the sheet is asked for before finishLaunching has made the commands;
    // the sheet then goes without the app shortcuts.
    if (commands_) commands_->attach(sheet);
    return sheet;
}

// May run before finishLaunching, when menuBar_ and hotKey_ are still null and only the flag is
// set.
void AppDelegate::sessionBusAnswered() {
    busAnswered_ = true;
    if (menuBar_) menuBar_->attachSessionBus();
    // A hot key already set up, as with an X11 grab, keeps its back end; only one still waiting
    // gets the session-bus back end.
    if (hotKey_ && !hotKey_->didSetUp()) {
        hotKey_->setBackEnd(makeSessionBusHotKeyBackEnd(standardErrorLog()));
        hotKey_->setUp();
    }
}

void AppDelegate::reopen() {
    if (mainWindow_) mainWindow_->show();
}

void AppDelegate::activateAction(const std::string& action) {
    // Both checks run for each call, so a name other than these two does nothing.
    if (action == "toggle-panel" && menuBar_) menuBar_->togglePanel();
    if (action == "list-ports") listPortsAsNotification();
}

void AppDelegate::listPortsAsNotification() {
    Notifier* notifier = environment_.notifier;
    // Without a notifier there is nowhere to show the answer, so the intent is not run.
    if (!notifier) return;
    IntentEnvironment intents;
    // Calling store() here makes the store if it does not exist yet, and the lambda keeps it alive
    // while the intent runs.
    intents.store = [store = store()] { return store; };
    // The intent runs on the executor; when it completes, its dialog text is posted silently under
    // the id "list-ports".
    spawn(environment_.executor, ListPortsIntent::perform(std::move(intents)),
          [notifier](ListPortsIntent::Result result) {
              Notifier::Content content;
              content.title = IntentTexts::listPorts().title;
              content.body = result.dialog;
              content.defaultSound = false;
              notifier->post("list-ports", std::move(content));
          });
}

} // namespace quaymark
