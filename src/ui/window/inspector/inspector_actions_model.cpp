/*
 * Pure functions that turn a port's facts, the copied and armed flags, and the running tunnels
 * into the titles, symbols and states of the inspector's action widgets. They hold no state, so
 * each call decides afresh from its arguments.
 */
#include "ui/window/inspector/inspector_actions_model.h"

#include "store/port_store.h"
#include "ui/kit/row_text.h"

namespace quaymark {

bool isRestartable(const ListeningPort& port) {
    // A command counts only with both a project folder and arguments; a container or a service
    // counts alone.
    return port.containerName() || port.service || (port.hasProjectFolder() && port.args);
}

PrimaryCopyLook primaryCopyLook(bool isWeb, bool copied) {
    if (copied) return {"Copied", "checkmark"};
    return {isWeb ? "Copy URL" : "Copy Address", "doc.on.doc"};
}

KillButtonLook killButtonLook(const ListeningPort& port, bool armed) {
    KillButtonLook look;
    if (armed) {
        look.title = "Click again to confirm";
        look.symbol = "exclamationmark.triangle.fill";
        look.solid = true;
    } else {
        // Checked in order: a container wins over a service, and only a port with neither is a
        // killed process.
        look.title = port.containerName() ? "Stop Container" : port.service ? "Stop Service" : "Kill Process";
        look.symbol = "xmark.octagon";
    }
    look.help = stopActionLabel(port);
    return look;
}

std::string notifyDetail(int64_t port) {
    return "A notification if port " + std::to_string(port) + " stops listening.";
}

ShareState shareState(const std::map<int64_t, ActiveTunnel>& tunnels, int64_t port,
                      const std::optional<TunnelTool>& installed) {
    using Kind = ShareState::Kind;
    // A running tunnel decides alone: shared once it has a URL, starting before; the installed
    // tool matters only with no tunnel for the port, and with neither the default noTool state is
    // returned.
    if (auto it = tunnels.find(port); it != tunnels.end()) {
        if (it->second.url) return {Kind::shared, *it->second.url, it->second.tool.rawValue()};
        return {Kind::starting, {}, it->second.tool.rawValue()};
    }
    if (installed) return {Kind::ready, {}, installed->rawValue()};
    return {};
}

std::string shareStartingText(const ShareState& state) {
    return "Starting " + state.toolName + "\u2026";
}

std::string shareButtonTitle(const ShareState& state) {
    return "Share via " + state.toolName;
}

} // namespace quaymark
