#include "store/tunnel_tool.h"

#include "discovery/regex.h"
#include "os/tool_paths.h"

namespace quaymark {

std::string TunnelTool::rawValue() const {
    return case_ == cloudflared ? "cloudflared" : "ngrok";
}

std::vector<std::string> TunnelTool::arguments(int64_t port) const {
    const std::string p = std::to_string(port);
    if (case_ == cloudflared) return {"tunnel", "--no-autoupdate", "--url", "http://localhost:" + p};
    return {"http", p, "--log", "stdout", "--log-format", "logfmt"};
}

std::optional<std::pair<TunnelTool, std::string>> TunnelTool::locate() {
    if (auto path = toolPath(&ToolPaths::cloudflared)) return std::pair{TunnelTool(cloudflared), *path};
    if (auto path = toolPath(&ToolPaths::ngrok)) return std::pair{TunnelTool(ngrok), *path};
    return std::nullopt;
}

std::optional<std::string> TunnelTool::publicURL(std::string_view text) {
    // cloudflared's quick tunnels, then ngrok's public domains.
    static const Regex pattern(
        R"(https://[A-Za-z0-9.\-]+\.(?:trycloudflare\.com|ngrok-free\.app|ngrok-free\.dev|ngrok\.app|ngrok\.io))");
    const auto match = pattern.search(text);
    if (!match) return std::nullopt;
    return std::string(text.substr(match->begin, match->end - match->begin));
}

} // namespace quaymark
