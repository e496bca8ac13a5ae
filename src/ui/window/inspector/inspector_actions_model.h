#pragma once

#include "discovery/listening_port.h"
#include "store/active_tunnel.h"
#include "store/tunnel_tool.h"
#include "ui/kit/color.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace quaymark {

// Restart is offered for containers, services and commands started in a project folder.
bool isRestartable(const ListeningPort& port);

// The large copy button of the actions block.
struct PrimaryCopyLook {
    std::string title;
    std::string symbol;
    bool operator==(const PrimaryCopyLook&) const = default;
};
PrimaryCopyLook primaryCopyLook(bool isWeb, bool copied);

// The two-press stop button.
struct KillButtonLook {
    std::string title;
    std::string symbol;
    bool solid = false; // armed: white on solid red; else red on red at 0.1
    std::string help;
    bool operator==(const KillButtonLook&) const = default;
};
KillButtonLook killButtonLook(const ListeningPort& port, bool armed);

// The notify card's lines.
inline constexpr const char* kNotifyTitle = "Notify when it stops";
std::string notifyDetail(int64_t port);

// What the share card shows, decided from the tunnels and the installed tool each time.
struct ShareState {
    enum class Kind { shared, starting, ready, noTool };
    Kind kind = Kind::noTool;
    std::string url;      // shared
    std::string toolName; // starting: the running tool; ready: the one a press starts
    bool operator==(const ShareState&) const = default;
};
inline constexpr const char* kShareTitle = "Share publicly";
inline constexpr const char* kShareWarning =
    "Anyone with the link can reach this server until you stop sharing.";
inline constexpr const char* kShareInstallHint = kTunnelInstallHint;
inline constexpr const char* kStopSharing = "Stop Sharing";
inline constexpr const char* kCopyPublicURL = "Copy Public URL";
ShareState shareState(const std::map<int64_t, ActiveTunnel>& tunnels, int64_t port,
                      const std::optional<TunnelTool>& installed);
// "Starting ngrok…"
std::string shareStartingText(const ShareState& state);
// "Share via cloudflared"
std::string shareButtonTitle(const ShareState& state);

} // namespace quaymark
