/*
 * Holds the footer's logic behind the widget. It builds the settings menu from the store's flags,
 * performs the chosen action, words the hot-key button from the current shortcut hint, and runs
 * the recording of a new shortcut. The recording flag lives in the shared PortListState. While
 * that flag is set, a GlobalHotKey::Pause is held so the shortcut in force does not act.
 * captureHotKey ends recording on Esc or on the first key that forms a shortcut, and puts either
 * no error or a refusal message in the store's error.
 */
#include "ui/menubar/panel_footer_model.h"

#include "platform/key_table.h"
#include "store/port_store.h"

namespace quaymark {

PanelFooterModel::PanelFooterModel(PortListState& state, std::shared_ptr<PortStore> store,
                                   GlobalHotKey& hotKey, Services services)
    : state_(state), store_(std::move(store)), hotKey_(hotKey), services_(std::move(services)) {}

std::vector<SettingsMenuItem> PanelFooterModel::settingsMenuItems() const {
    using Item = SettingsMenuItem;
    using Action = Item::Action;
    // The menu order is two toggles showing the store's current values, the window item, a
    // divider, and the install-command item. That is seven items in all without updates and eight
    // with them.
    std::vector<Item> items = {
        Item::toggle("Show System Processes", Action::showSystemProcesses, store_->showAll.get()),
        Item::toggle("Launch at Login", Action::launchAtLogin, store_->launchAtLogin.get()),
        Item::button(openWindowTitle, Action::openWindow),
        Item::divider(),
        Item::button("Copy “berthctl” Command-Line Install Command", Action::copyInstallCommand),
    };
    if (services_.updatesConfigured)
        items.push_back(Item::button("Check for Updates…", Action::checkForUpdates));
    items.push_back(Item::divider());
    items.push_back(Item::button("Quit Quaymark", Action::quit, "Ctrl+Q"));
    return items;
}

void PanelFooterModel::perform(SettingsMenuItem::Action action) {
    using Action = SettingsMenuItem::Action;
    switch (action) {
    case Action::showSystemProcesses:
        // This flips the observed value directly, while launch at login goes through
        // setLaunchAtLogin.
        store_->showAll = !store_->showAll.get();
        break;
    case Action::launchAtLogin:
        store_->setLaunchAtLogin(!store_->launchAtLogin.get());
        break;
    case Action::openWindow:
        openWindow();
        break;
    case Action::copyInstallCommand:
        services_.copyInstallCommand();
        break;
    case Action::checkForUpdates:
        services_.checkForUpdates();
        break;
    case Action::quit:
        services_.quit();
        break;
    // Dividers carry none, so this case does nothing.
    case Action::none:
        break;
    }
}

void PanelFooterModel::openWindow() {
    // The window callback from the services takes precedence over the store's. When neither is
    // set, nothing happens.
    if (services_.openWindow)
        services_.openWindow();
    else if (store_->openWindow)
        store_->openWindow();
}

ShortcutHint PanelFooterModel::hotKeyHint() const {
    return {hotKey_.current().caps(), hotKey_.registration.get()};
}

std::string PanelFooterModel::hotKeyButtonText() const {
    if (state_.isRecordingHotKey) return "Press a shortcut…";
    const ShortcutHint hint = hotKeyHint();
    // A promised shortcut shows "Open with" followed by its keycaps. Otherwise the button shows
    // the short problem text and no keycaps.
    return hint.isPromised() ? "Open with" : hint.shortProblem();
}

std::string PanelFooterModel::hotKeyButtonTooltip() const {
    if (state_.isRecordingHotKey) return "Press a shortcut with Ctrl, Alt or Super — Esc cancels";
    const ShortcutHint hint = hotKeyHint();
    return hint.isPromised() ? "Shortcut that opens Quaymark — click to change"
                             : hint.problem("with a click here");
}

std::vector<std::string> PanelFooterModel::hotKeyKeycaps() const {
    const ShortcutHint hint = hotKeyHint();
    // There are no caps while recording, since the text then reads "Press a shortcut…".
    if (state_.isRecordingHotKey || !hint.isPromised()) return {};
    return hint.caps;
}

void PanelFooterModel::toggleHotKeyRecording() {
    if (state_.isRecordingHotKey) {
        stopRecordingHotKey();
    } else {
        startRecordingHotKey();
    }
}

void PanelFooterModel::startRecordingHotKey() {
    state_.isRecordingHotKey = true;
    // The pause is made only once, so starting recording twice still holds a single pause.
    if (!hotKeyPause_) hotKeyPause_.emplace(hotKey_);
}

void PanelFooterModel::stopRecordingHotKey() {
    state_.isRecordingHotKey = false;
    // Resetting drops the pause, so the shortcut in force acts again.
    hotKeyPause_.reset();
}

bool PanelFooterModel::captureHotKey(const KeyEvent& event) {
    if (!state_.isRecordingHotKey) return false;
    // Esc cancels: the shortcut stays as it was, and the store's error is left untouched.
    if (keyCodeForQtKey(event.qtKey) == escapeKeyCode) {
        stopRecordingHotKey();
        return true;
    }
    auto shortcut = GlobalHotKey::Shortcut::fromEvent(event);
    // A key that forms no shortcut is swallowed, and recording goes on.
    if (!shortcut) return true;
    // A taken shortcut clears any stale error. A refused one puts a message built from the
    // shortcut's text and the registration outcome into the store's error.
    if (const auto outcome = hotKey_.update(*shortcut)) {
        store_->error = std::nullopt;
    } else {
        store_->error = shortcut_texts::refusal(shortcut->text(), outcome.registration);
    }
    // Any key that formed a shortcut ends recording, whether the shortcut was taken or refused.
    stopRecordingHotKey();
    return true;
}

} // namespace quaymark
