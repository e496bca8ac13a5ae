/*
 * Builds a port's context menu as a plain list of elements and carries out the chosen action.
 * portMenuItems reads the store and a PortMenuChecks of lookups for logs, the tunnel tool and
 * local sites, so these can be swapped out. Each item carries a PortMenuAction holding the port
 * and an optional argument, such as a log path or URL. perform dispatches that action to the
 * store, the clipboard or the desktop, and does nothing for those that are absent.
 */
#include "ui/kit/port_menu_model.h"

#include "async/task.h"
#include "discovery/unicode_text.h"
#include "platform/clipboard.h"
#include "platform/desktop.h"
#include "store/port_store.h"
#include "ui/kit/port_names.h"

#include <filesystem>

namespace quaymark {

namespace {

PortMenuElement item(std::string title, PortMenuAction::Kind kind, const ListeningPort& port,
                     std::string argument = {}) {
    // Items start enabled and without children; callers switch enabled off for hints.
    return {PortMenuElement::item, std::move(title), true, {kind, port, std::move(argument)}, {}};
}

PortMenuElement separator() {
    // Separators carry an empty action.
    return {PortMenuElement::separator, {}, true, {}, {}};
}

std::optional<PortMenuElement> restartItem(const ListeningPort& port) {
    // Containers are checked first, then services, then a project process with known arguments;
    // anything else gets no restart entry.
    if (port.containerName()) return item("Restart Container", PortMenuAction::restart, port);
    if (port.service) return item("Restart Service", PortMenuAction::restart, port);
    if (port.hasProjectFolder() && port.args) return item("Restart", PortMenuAction::restart, port);
    return std::nullopt;
}

std::optional<PortMenuElement> logsItem(const ListeningPort& port, const PortMenuChecks& checks) {
    // A captured log comes first. Otherwise a plain project process with arguments is offered a
    // restart that captures its output.
    if (auto log = checks.capturedLog(port)) return item("Show Logs", PortMenuAction::showLogs, port, *log);
    if (!port.service && !port.container && port.args && port.hasProjectFolder())
        return item("Restart to Capture Logs", PortMenuAction::restartToCaptureLogs, port);
    return std::nullopt;
}

void appendShareItems(std::vector<PortMenuElement>& out, const PortStore& store, const ListeningPort& port,
                      const PortMenuChecks& checks) {
    const auto& tunnels = store.tunnels.get();
    const auto tunnel = tunnels.find(port.port);
    // No tunnel yet: offer to start one with the tool that was found, or show a disabled hint when
    // there is none.
    if (tunnel == tunnels.end()) {
        if (auto tool = checks.tunnelTool()) {
            out.push_back(item("Share Publicly via " + tool->rawValue(), PortMenuAction::startTunnel, port));
        } else {
            auto hint = item("Share Publicly (install cloudflared)", PortMenuAction::none, port);
            hint.enabled = false;
            out.push_back(std::move(hint));
        }
        return;
    }
    // While the tunnel has no URL, a text row shows that it is starting in place of the copy item;
    // Stop Sharing is offered either way.
    if (tunnel->second.url)
        out.push_back(item("Copy Public URL", PortMenuAction::copyPublicURL, port));
    else
        out.push_back(
            {PortMenuElement::text, "Starting " + tunnel->second.tool.rawValue() + "…", true, {}, {}});
    out.push_back(item("Stop Sharing", PortMenuAction::stopTunnel, port));
}

} // namespace

PortMenuChecks PortMenuChecks::system() {
    // The real lookups: the store's log finders, the tunnel tool on this machine, and the local
    // sites.
    return {
        &PortStore::capturedLog,
        &PortStore::laravelLog,
        []() -> std::optional<TunnelTool> {
            // locate yields a pair, of which only the first part, the tool, is kept.
            if (auto found = TunnelTool::locate()) return found->first;
            return std::nullopt;
        },
        &LocalSites::sites,
    };
}

std::vector<PortMenuElement> portMenuItems(const PortStore& store, const ListeningPort& port, bool isWeb,
                                           const PortMenuChecks& checks) {
    std::vector<PortMenuElement> out;
    // Only web ports get a browser item, and only their copy item says URL.
    if (isWeb) out.push_back(item("Open in Browser", PortMenuAction::openInBrowser, port));
    out.push_back(item(isWeb ? "Copy URL" : "Copy Address", PortMenuAction::copyURL, port));
    out.push_back(item("Copy Port", PortMenuAction::copyPort, port));
    out.push_back(item("Copy PID", PortMenuAction::copyPID, port));
    if (port.hostApp)
        out.push_back(item("Focus " + displayText(hostAppName(port)), PortMenuAction::focusHostApp, port));
    out.push_back(separator());

    if (auto restart = restartItem(port)) out.push_back(std::move(*restart));
    if (auto logs = logsItem(port, checks)) out.push_back(std::move(*logs));
    if (auto log = checks.frameworkLog(port)) {
        // Only the log file's name goes into the title; the full path travels in the argument.
        const std::string name = std::filesystem::path(*log).filename().string();
        out.push_back(item("Open " + displayText(name), PortMenuAction::openFrameworkLog, port, *log));
    }
    const bool watched = store.watchedPorts.get().contains(port.port);
    out.push_back(
        item(watched ? "Stop Watching Port" : "Notify When Port Stops", PortMenuAction::toggleWatch, port));

    // Sharing appears for web ports, and for any port that already has a tunnel so that it can
    // still be stopped.
    if (isWeb || store.tunnels.get().contains(port.port)) {
        out.push_back(separator());
        appendShareItems(out, store, port, checks);
    }
    // The sites submenu appears only when the port has sites, and its title counts them: three
    // sites give "Sites (3)".
    if (auto sites = checks.sites(port); !sites.empty()) {
        PortMenuElement menu{
            PortMenuElement::submenu, "Sites (" + std::to_string(sites.size()) + ")", true, {}, {}};
        for (auto& site : sites)
            menu.children.push_back(item(displayText(site.domain), PortMenuAction::openSite, port, site.url));
        out.push_back(std::move(menu));
    }
    out.push_back(separator());

    auto reveal = item("Reveal Folder", PortMenuAction::revealFolder, port);
    // The item is shown disabled, not hidden, when the working folder is unknown.
    reveal.enabled = port.cwd.has_value();
    out.push_back(std::move(reveal));
    const auto project = port.projectName();
    // The same conditions as the project case of Restart, but services are excluded and a project
    // name is required.
    if (port.hasProjectFolder() && port.args && !port.service && project)
        out.push_back(item("Save " + displayText(*project) + " as Stack", PortMenuAction::saveAsStack, port));
    return out;
}

void perform(const PortMenuAction& action, PortStore& store) {
    const ListeningPort& port = action.port;
    // Either may be null; the actions that need them then do nothing.
    Clipboard* clipboard = store.clipboard();
    Desktop* desktop = store.desktop();
    switch (action.kind) {
    case PortMenuAction::none:
        return;
    case PortMenuAction::openInBrowser:
        store.openInBrowser(port);
        return;
    case PortMenuAction::copyURL:
        store.copyURL(port);
        return;
    case PortMenuAction::copyPort:
        if (clipboard) clipboard->setText(std::to_string(port.port));
        return;
    case PortMenuAction::copyPID:
        if (clipboard) clipboard->setText(std::to_string(port.pid));
        return;
    case PortMenuAction::focusHostApp:
        store.activateHostApp(port);
        return;
    case PortMenuAction::restart:
    case PortMenuAction::restartToCaptureLogs:
        // Both restart kinds run the same restart as a task spawned on the store's executor, so
        // perform returns before the restart finishes.
        spawn(store.executor(), store.restart(port));
        return;
    case PortMenuAction::showLogs:
    case PortMenuAction::openFrameworkLog:
        // The argument is the log path that was set when the item was built.
        store.openInConsole(action.argument);
        return;
    case PortMenuAction::toggleWatch:
        store.toggleWatch(port);
        return;
    case PortMenuAction::startTunnel:
        store.startTunnel(port);
        return;
    case PortMenuAction::copyPublicURL:
        // Tunnel actions go by port number alone.
        store.copyPublicURL(port.port);
        return;
    case PortMenuAction::stopTunnel:
        store.stopTunnel(port.port);
        return;
    case PortMenuAction::openSite:
        if (desktop) desktop->openURL(action.argument);
        return;
    case PortMenuAction::revealFolder:
        // Also checks cwd here, so the action does nothing if the item was enabled without a
        // folder.
        if (port.cwd && desktop) desktop->revealFile(*port.cwd);
        return;
    case PortMenuAction::saveAsStack:
        store.stackFromFolder(port);
        return;
    }
}

} // namespace quaymark
