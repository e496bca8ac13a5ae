#pragma once

#include "discovery/listening_port.h"
#include "discovery/local_sites.h"
#include "store/tunnel_tool.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quaymark {

class PortStore;

// What a menu item does, as a value: the Qt menu and the tests both run it through perform().
struct PortMenuAction {
    enum Kind {
        none, // a disabled hint
        openInBrowser,
        copyURL,
        copyPort,
        copyPID,
        focusHostApp,
        restart,
        showLogs, // argument: the log file's path
        restartToCaptureLogs,
        openFrameworkLog, // argument: the log file's path
        toggleWatch,
        startTunnel,
        copyPublicURL,
        stopTunnel,
        openSite, // argument: the site's URL
        revealFolder,
        saveAsStack,
    };

    Kind kind = none;
    ListeningPort port;
    std::string argument;

    bool operator==(const PortMenuAction&) const = default;
};

// One element of the per-port menu. Titles are plain text: process, folder and site names in
// them are shown as written, never read for mnemonics or markup.
struct PortMenuElement {
    enum Kind { item, separator, text, submenu };

    Kind kind = item;
    std::string title;
    bool enabled = true;
    PortMenuAction action;                 // items only
    std::vector<PortMenuElement> children; // submenus only

    bool operator==(const PortMenuElement&) const = default;
};

// The file-system facts the menu depends on, looked at each time the menu is built; tests pass
// their own.
struct PortMenuChecks {
    std::function<std::optional<std::string>(const ListeningPort&)> capturedLog;
    std::function<std::optional<std::string>(const ListeningPort&)> frameworkLog;
    std::function<std::optional<TunnelTool>()> tunnelTool;
    std::function<std::vector<LocalSites::Site>(const ListeningPort&)> sites;

    // The real ones: the log of the port's run, the Laravel log, the installed tunnel tool, Herd and Valet
    // sites.
    static PortMenuChecks system();
};

// The commands offered for one port, in menu order. `isWeb` is how the caller shows the port.
std::vector<PortMenuElement> portMenuItems(const PortStore& store, const ListeningPort& port, bool isWeb,
                                           const PortMenuChecks& checks = PortMenuChecks::system());

// Runs a menu action on the main thread; the restarts start a task and return at once.
void perform(const PortMenuAction& action, PortStore& store);

} // namespace quaymark
