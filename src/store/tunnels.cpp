#include "discovery/text_lines.h"
#include "discovery/unicode_text.h"
#include "platform/clipboard.h"
#include "store/port_store.h"
#include "store/tunnel_process.h"

namespace quaymark {

namespace {

// The kept output of a tool, in user-perceived characters.
constexpr size_t kTunnelOutputLimit = 4000;

void keepLastCharacters(std::string& text, size_t limit) {
    const auto clusters = graphemeClusters(text);
    if (clusters.size() <= limit) return;
    text.erase(0, static_cast<size_t>(clusters[clusters.size() - limit].data() - text.data()));
}

bool sameProcess(const std::shared_ptr<TunnelProcess>& a, const std::weak_ptr<TunnelProcess>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

} // namespace

void PortStore::startTunnel(const ListeningPort& port) {
    assertMainThread();
    const int64_t p = port.port;
    if (tunnels.get().count(p)) return;
    if (!isWeb(port)) return;
    const auto located = TunnelTool::locate();
    if (!located) {
        error = std::string(kTunnelInstallHint);
        return;
    }
    // Named copies, not a structured binding: the lambda below captures the tool by reference.
    const TunnelTool tool = located->first;
    const std::string& path = located->second;
    requestNotificationPermission();

    // Output and exit arrive on the tool's reader thread and are handed to the main thread; the
    // store is held weakly and the gate drops them once the store is gone.
    auto post = launchGate_.poster(executor());
    std::weak_ptr<PortStore> weak = weak_from_this();
    // Which process exited; set below on the main thread, read there by the exit step.
    auto launched = std::make_shared<std::weak_ptr<TunnelProcess>>();
    auto onOutput = [post, weak, p](std::string text) {
        post([weak, p, text = std::move(text)] {
            if (auto store = weak.lock()) store->appendTunnelOutput(text, p);
        });
    };
    auto onExit = [post, weak, p, launched] {
        post([weak, p, launched] {
            if (auto store = weak.lock()) store->tunnelExited(*launched, p);
        });
    };
    auto launch = launchTunnelProcess(path, tool.arguments(p), std::move(onOutput), std::move(onExit));
    if (!launch.process) {
        error = "Couldn't start " + tool.rawValue() + ": " + launch.error;
        return;
    }
    *launched = launch.process;
    tunnels.mutate([&](auto& all) { all[p] = ActiveTunnel{tool, launch.process, std::nullopt, ""}; });
    if (error.get()) error = std::nullopt;
}

void PortStore::appendTunnelOutput(const std::string& text, int64_t port) {
    assertMainThread();
    const auto& all = tunnels.get();
    auto found = all.find(port);
    if (found == all.end()) return; // stopped or exited meanwhile
    ActiveTunnel tunnel = found->second;
    tunnel.output += text;
    keepLastCharacters(tunnel.output, kTunnelOutputLimit);
    // The whole kept output is searched, so an address split across chunks is found.
    const auto url = tunnel.url ? std::nullopt : TunnelTool::publicURL(tunnel.output);
    if (url) tunnel.url = url;
    tunnels.mutate([&](auto& t) { t[port] = std::move(tunnel); });
    if (!url) return;
    copyPublicURL(port);
    NotificationPayload payload;
    payload.port = port;
    payload.url = *url;
    postNotification("Port " + std::to_string(port) + " is public", *url + " \u2014 copied to the clipboard.",
                     "tunnelReady", payload);
}

void PortStore::tunnelExited(const std::weak_ptr<TunnelProcess>& process, int64_t port) {
    assertMainThread();
    const auto& all = tunnels.get();
    auto found = all.find(port);
    // A stopped tunnel is already gone; a newer tunnel on the port is not this exit's.
    if (found == all.end() || !sameProcess(found->second.process, process)) return;
    const ActiveTunnel tunnel = found->second;
    tunnels.mutate([&](auto& t) { t.erase(port); });
    if (tunnel.url) return;
    const auto lines = nonEmptyLines(tunnel.output);
    const std::string last = lines.empty() ? std::string("exited") : std::string(lines.back());
    error = tunnel.tool.rawValue() + " couldn't share port " + std::to_string(port) + ": " + last;
}

void PortStore::stopTunnel(int64_t port) {
    assertMainThread();
    std::shared_ptr<TunnelProcess> process;
    tunnels.mutate([&](auto& all) {
        if (auto found = all.find(port); found != all.end()) {
            process = found->second.process;
            all.erase(found);
        }
    });
    // Removed first, so the exit that follows finds nothing and says nothing.
    if (process) process->terminate();
}

void PortStore::copyPublicURL(int64_t port) {
    assertMainThread();
    const auto& all = tunnels.get();
    auto found = all.find(port);
    if (found == all.end() || !found->second.url || !services_.clipboard) return;
    services_.clipboard->setText(*found->second.url);
}

} // namespace quaymark
