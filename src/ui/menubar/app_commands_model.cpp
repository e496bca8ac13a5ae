/*
 * Builds the app's menu commands in display order, adding "Check for Updates…" first only when
 * updates are configured, and reads whether the main window opens at launch.
 */
#include "ui/menubar/app_commands_model.h"

#include "platform/defaults.h"

namespace quaymark {

std::vector<AppCommand> appCommands(bool updatesConfigured) {
    std::vector<AppCommand> commands;
    if (updatesConfigured) commands.push_back({AppCommand::Kind::checkForUpdates, "Check for Updates…", ""});
    commands.push_back({AppCommand::Kind::showMainWindow, "Show Quaymark Window", "Ctrl+0"});
    commands.push_back({AppCommand::Kind::openSettings, "Settings…", "Ctrl+,"});
    commands.push_back({AppCommand::Kind::quit, "Quit Quaymark", "Ctrl+Q"});
    return commands;
}

bool showsWindowAtLaunch(const Defaults& defaults) {
    // A missing key, or one without a Boolean value, yields true.
    return defaults.boolean("showWindowAtLaunch").value_or(true);
}

} // namespace quaymark
