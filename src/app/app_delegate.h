#pragma once

#include "async/executor.h"
#include "platform/defaults.h"
#include "store/port_store.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace quaymark {

class AppCommands;
class MainWindowController;
class MenuBarController;
class GlobalHotKey;
class SettingsWindow;

// The running app's shell: owns the one store and the start-up sequence. Main thread only.
class AppDelegate : public std::enable_shared_from_this<AppDelegate> {
  public:
    // Where the store's platform services come from; all outlive the delegate.
    struct Environment {
        Executor& executor;
        Clock& clock;
        Defaults& defaults;
        LoginItems* loginItems = nullptr;
        Notifier* notifier = nullptr;
        Clipboard* clipboard = nullptr;
        Desktop* desktop = nullptr;
    };

    explicit AppDelegate(Environment environment);
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // The running delegate; empty until the app has started launching.
    static std::shared_ptr<AppDelegate> shared();

    // Made on first use: loads the stored state and starts the scan loop.
    std::shared_ptr<PortStore> store();

    // The start-up sequence, run once the event loop is up. Quit signals are handled before
    // the delegate exists (the app's entry installs them first).
    void finishLaunching();

    // The session bus has answered: services on it (the tray, the hot key's desktop services) may
    // be used without holding up the app.
    void sessionBusAnswered();

    // The user opened the running app again: the main window comes up, visible or not.
    void reopen();
    // A named action from outside (a second start, the desktop); unknown names do nothing.
    void activateAction(const std::string& action);

    MenuBarController* menuBar() const { return menuBar_.get(); }
    GlobalHotKey* hotKey() const { return hotKey_.get(); }
    MainWindowController* mainWindow() const { return mainWindow_.get(); }

  private:
    // The first-run sheet's content, for the main window.
    QWidget* makeWelcome(std::shared_ptr<PortStore> store, std::function<void()> onDone);
    // The desktop entry's "List Dev Ports": the intent's answer as a notification.
    void listPortsAsNotification();

    static std::weak_ptr<AppDelegate>& sharedReference();

    Environment environment_;
    std::shared_ptr<PortStore> store_;
    std::unique_ptr<MenuBarController> menuBar_;
    std::unique_ptr<MainWindowController> mainWindow_;
    std::unique_ptr<SettingsWindow> settings_;
    std::unique_ptr<AppCommands> commands_;
    std::unique_ptr<GlobalHotKey> hotKey_;
    std::vector<Subscription> hotKeyWatch_; // the sidebar's reminder follows the shortcut
    bool busAnswered_ = false;
};

} // namespace quaymark
