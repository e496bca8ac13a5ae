/*
 * Serves the first-run sheet's fixed rows and the state behind their controls. Launch-at-login
 * lives in the port store, while the notification and copy states live only in this model and
 * start over with it.
 */
#include "integrations/welcome_model.h"

#include "store/port_store.h"
#include "ui/kit/tray_presence_model.h"

namespace quaymark {

WelcomeModel::WelcomeModel(std::shared_ptr<PortStore> store, std::vector<std::string> shortcutCaps,
                           Services services)
    : store_(std::move(store)), shortcut_{std::move(shortcutCaps)}, services_(std::move(services)) {}

const std::vector<WelcomeModel::Row>& WelcomeModel::rows() {
    // Built once and never changed, so pointers to its rows stay valid for the life of the
    // process; the sheet keeps one for the shortcut row.
    static const std::vector<Row> rows{
        {"keyboard", NamedColor::blue, "Open from anywhere",
         "Press the shortcut in any app to open the tray panel.", Control::keycaps},
        {"power", NamedColor::green, "Launch at login",
         "Keep watching your ports from the moment you log in.", Control::launchAtLoginSwitch},
        {"bell.badge", NamedColor::orange, "Notifications",
         "Port conflicts, watched ports stopping, public links ready.", Control::allowButton},
        {"terminal", NamedColor::purple, "berthctl command",
         "berthctl ports \u00b7 berthctl kill 3000 \u00b7 berthctl open 5173", Control::copyInstallButton},
    };
    return rows;
}

std::string WelcomeModel::description(const Row& row) const {
    // Only the keycaps row varies. A shortcut the desktop did not promise explains itself first, a
    // missing tray comes next, and otherwise the fixed text stands.
    if (row.control != Control::keycaps) return row.description;
    if (!shortcut_.isPromised()) return shortcut_.problem("in Settings");
    if (trayMissing_) return std::string(TrayPresenceModel::kMissingLine) + ".";
    return row.description;
}

std::vector<std::string> WelcomeModel::shortcutCaps() const {
    return shortcut_.isPromised() ? shortcut_.caps : std::vector<std::string>{};
}

bool WelcomeModel::launchAtLogin() const {
    return store_->launchAtLogin.get();
}

void WelcomeModel::setLaunchAtLogin(bool on) {
    store_->setLaunchAtLogin(on);
}

void WelcomeModel::allow() {
    // The flag is set after the request, so later presses never ask again.
    if (notificationsAsked_) return;
    services_.requestNotificationPermission();
    notificationsAsked_ = true;
}

void WelcomeModel::copyInstall() {
    services_.copyInstallCommand();
    copied_ = true;
}

} // namespace quaymark
