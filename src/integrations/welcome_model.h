#pragma once

#include "ui/kit/color.h"
#include "ui/kit/shortcut_hint.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quaymark {

class PortStore;

// The first-run sheet: its texts, its four rows and what its controls do. Main thread only.
class WelcomeModel {
  public:
    static constexpr const char* title = "Welcome to Quaymark";
    static constexpr const char* subtitle =
        "Every local dev server, one click away \u2014 in the tray and here.";
    static constexpr const char* getStartedTitle = "Get Started";

    enum class Control { keycaps, launchAtLoginSwitch, allowButton, copyInstallButton };
    struct Row {
        std::string symbol;
        NamedColor color;
        std::string title;
        std::string description;
        Control control;
    };

    struct Services {
        std::function<void()> copyInstallCommand = [] {};
        std::function<void()> done = [] {};
        // Asks the notification service for permission; the answer is not waited for.
        std::function<void()> requestNotificationPermission = [] {};
    };

    WelcomeModel(std::shared_ptr<PortStore> store, std::vector<std::string> shortcutCaps, Services services);

    static const std::vector<Row>& rows();
    // The row's description; the shortcut's row says why where the desktop did not take the keys,
    // and with no tray to show the icon in, how the panel is reached instead.
    std::string description(const Row& row) const;
    bool isTrayMissing() const { return trayMissing_; }
    void setTrayMissing(bool missing) { trayMissing_ = missing; }
    // The shortcut's keys, as the desktop took them or not; the caps show only while they work.
    void setShortcut(ShortcutHint shortcut) { shortcut_ = std::move(shortcut); }
    const ShortcutHint& shortcut() const { return shortcut_; }
    std::vector<std::string> shortcutCaps() const;
    const std::shared_ptr<PortStore>& store() const { return store_; }

    bool launchAtLogin() const;
    void setLaunchAtLogin(bool on);

    std::string allowTitle() const { return notificationsAsked_ ? "Asked" : "Allow"; }
    bool allowEnabled() const { return !notificationsAsked_; }
    // Asks once, without waiting for the answer.
    void allow();

    // Stays "Copied" for as long as the sheet lives.
    std::string copyTitle() const { return copied_ ? "Copied" : "Copy Install"; }
    void copyInstall();

    void getStarted() { services_.done(); }

  private:
    std::shared_ptr<PortStore> store_;
    ShortcutHint shortcut_;
    Services services_;
    bool trayMissing_ = false;
    bool notificationsAsked_ = false;
    bool copied_ = false;
};

} // namespace quaymark
