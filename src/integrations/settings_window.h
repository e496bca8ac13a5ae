#pragma once

#include "async/executor.h"

#include <QPointer>

#include <functional>
#include <memory>

class QTabWidget;
class QWidget;

namespace quaymark {

class Defaults;
class GlobalHotKey;
class PortStore;
class Updater;

// The settings window with its tabs; opened by Ctrl+, and from the panel's settings menu, closed by
// Esc and Ctrl+W. Built on first showing; the window keeps one size, the tallest tab's, on every tab.
class SettingsWindow {
  public:
    struct Services {
        std::shared_ptr<PortStore> store;
        Defaults& defaults;
        Executor& executor;
        GlobalHotKey& hotKey;
        std::function<void()> copyInstallCommand = [] {};
        // Given only when the build is configured for updates.
        Updater* updater = nullptr;
    };

    explicit SettingsWindow(Services services);
    ~SettingsWindow();
    void show();
    QWidget* window() const { return window_; }
    // Runs once the window is built; the app's commands are added there.
    std::function<void(QWidget*)> onBuilt = [](QWidget*) {};

    // The tabs themselves, for the gallery and tests.
    static QTabWidget* makeTabs(const Services& services);

  private:
    Services services_;
    QPointer<QWidget> window_;
};

} // namespace quaymark
