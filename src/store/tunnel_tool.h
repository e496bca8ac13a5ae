#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quaymark {

// What to do when no tunnel tool is installed: the tool's own Linux package.
inline constexpr const char* kTunnelInstallHint =
    "Install cloudflared (the Debian package from pkg.cloudflare.com) or ngrok to share a port.";

// A command-line tool that shares a local port publicly. The cases are in order of preference.
class TunnelTool {
  public:
    enum Case { cloudflared, ngrok };

    constexpr TunnelTool(Case c) : case_(c) {}
    constexpr Case value() const { return case_; }

    // The executable's file name and the name shown to the user.
    std::string rawValue() const;
    // The tool's arguments for sharing http://localhost:<port>.
    std::vector<std::string> arguments(int64_t port) const;

    // The first installed tool and its executable, in order of preference; nothing cached.
    static std::optional<std::pair<TunnelTool, std::string>> locate();
    // The first public tunnel address in a tool's output: https, a host on one of the tools'
    // public tunnel domains, no path.
    static std::optional<std::string> publicURL(std::string_view text);

    constexpr bool operator==(const TunnelTool&) const = default;

  private:
    Case case_;
};

} // namespace quaymark

template <> struct std::hash<quaymark::TunnelTool> {
    size_t operator()(const quaymark::TunnelTool& t) const noexcept { return std::hash<int>()(t.value()); }
};
