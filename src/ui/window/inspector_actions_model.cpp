#include "ui/window/inspector_actions_model.h"

#include "store/port_store.h"
#include "ui/kit/row_text.h"
#include "ui/window/port_inspector_model.h"

namespace quaymark {

bool isRestartable(const ListeningPort& port) {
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

PrimaryCopyLook PortInspectorModel::primaryCopyLook() const {
    return quaymark::primaryCopyLook(entry_.isWeb, copiedField.get() == kPrimaryField);
}

void PortInspectorModel::openInBrowser() {
    store_->openInBrowser(entry_.port);
}

void PortInspectorModel::copyAddress() {
    if (!store_->clipboard()) return;
    store_->copyURL(entry_.port);
    markCopied(kPrimaryField);
}

bool PortInspectorModel::restartable() const {
    return isRestartable(entry_.port);
}

void PortInspectorModel::restart() {
    if (onRestart) onRestart(entry_.port);
    store_->start(store_->restart(entry_.port));
}

bool PortInspectorModel::watched() const {
    return store_->watchedPorts.get().count(entry_.port.port) > 0;
}

void PortInspectorModel::toggleWatch() {
    store_->toggleWatch(entry_.port);
}

ShareState PortInspectorModel::shareState() const {
    const auto& tunnels = store_->tunnels.get();
    std::optional<TunnelTool> installed;
    if (!tunnels.count(entry_.port.port))
        if (auto found = TunnelTool::locate()) installed = found->first;
    return quaymark::shareState(tunnels, entry_.port.port, installed);
}

void PortInspectorModel::startSharing() {
    store_->startTunnel(entry_.port);
}

void PortInspectorModel::stopSharing() {
    store_->stopTunnel(entry_.port.port);
}

void PortInspectorModel::copyPublicURL() {
    store_->copyPublicURL(entry_.port.port);
}

KillButtonLook PortInspectorModel::killButtonLook() const {
    return quaymark::killButtonLook(entry_.port, armedKill.get());
}

void PortInspectorModel::killTapped() {
    if (!armedKill.get()) {
        armedKill = true;
        // Disarms whatever is armed when it fires: a later arming is cut short, as the button asks.
        armedTimer_.start([this] { armedKill = false; });
        return;
    }
    armedKill = false;
    store_->start(store_->stop(entry_.port));
}

} // namespace quaymark
