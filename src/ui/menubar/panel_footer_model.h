#pragma once

#include "platform/linux/global_hot_key.h"
#include "ui/kit/shortcut_hint.h"
#include "ui/menubar/port_list_model.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quaymark {

class PortStore;

// One entry of the panel's settings menu, in menu order.
struct SettingsMenuItem {
    enum class Kind { toggle, button, divider };
    enum class Action {
        none,
        showSystemProcesses,
        launchAtLogin,
        openWindow,
        copyInstallCommand,
        checkForUpdates,
        quit
    };

    Kind kind = Kind::divider;
    std::string title;
    Action action = Action::none;
    bool checked = false;
    // A key sequence in Qt's portable text ("Ctrl+Q"); empty for none.
    std::string shortcut;

    static SettingsMenuItem toggle(std::string title, Action action, bool checked) {
        return {Kind::toggle, std::move(title), action, checked, ""};
    }
    static SettingsMenuItem button(std::string title, Action action, std::string shortcut = "") {
        return {Kind::button, std::move(title), action, false, std::move(shortcut)};
    }
    static SettingsMenuItem divider() { return {Kind::divider, "", Action::none, false, ""}; }

    bool operator==(const SettingsMenuItem&) const = default;
};

// The panel's footer: the settings menu, the window button, the app's name and the hot-key
// button with its recorder. Keeps no state of its own beyond what the list's state holds.
// Main thread only.
class PanelFooterModel {
  public:
    static constexpr const char* settingsTooltip = "Settings";
    static constexpr const char* settingsSymbol = "gearshape";
    static constexpr const char* openWindowTitle = "Open Quaymark Window";
    static constexpr const char* openWindowSymbol = "macwindow";
    static constexpr const char* appName = "Quaymark";

    struct Services {
        std::function<void()> copyInstallCommand = [] {};
        std::function<void()> checkForUpdates = [] {};
        std::function<void()> quit = [] {};
        // Opens the main window from the panel; none: the store's way.
        std::function<void()> openWindow = nullptr;
        bool updatesConfigured = false;
    };

    PanelFooterModel(PortListState& state, std::shared_ptr<PortStore> store, GlobalHotKey& hotKey,
                     Services services);

    std::vector<SettingsMenuItem> settingsMenuItems() const;
    void perform(SettingsMenuItem::Action action);
    void openWindow();

    // The hot-key button. Where the desktop did not take the shortcut, it says so instead of
    // showing the keys.
    ShortcutHint hotKeyHint() const;
    std::string hotKeyButtonText() const;
    std::string hotKeyButtonTooltip() const;
    // The key caps after the text; none while recording or while the keys do not work.
    std::vector<std::string> hotKeyKeycaps() const;

    bool isRecording() const { return state_.isRecordingHotKey; }
    void toggleHotKeyRecording();
    void startRecordingHotKey();
    void stopRecordingHotKey();
    // One key press while recording: true when it was consumed (every key is, while recording).
    bool captureHotKey(const KeyEvent& event);

  private:
    PortListState& state_;
    std::shared_ptr<PortStore> store_;
    GlobalHotKey& hotKey_;
    Services services_;
    // While recording, the key in force must reach the recorder rather than toggle the panel.
    std::optional<GlobalHotKey::Pause> hotKeyPause_;
};

} // namespace quaymark
