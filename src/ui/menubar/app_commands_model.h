#pragma once

#include <string>
#include <vector>

namespace quaymark {

class Defaults;

// The app's menu commands, in their order. Shortcuts in Qt's portable text form.
struct AppCommand {
    enum class Kind { checkForUpdates, showMainWindow, openSettings, quit };
    Kind kind;
    std::string text;
    std::string shortcut; // empty when it has none
    bool operator==(const AppCommand&) const = default;
};

// "Check for Updates…" only when the build is configured for updates.
std::vector<AppCommand> appCommands(bool updatesConfigured);

// The main window opens at launch unless "showWindowAtLaunch" holds the Boolean false.
bool showsWindowAtLaunch(const Defaults& defaults);

} // namespace quaymark
