#pragma once

#include <array>
#include <string_view>

namespace quaymark::snapshot {

// Whether the preview page may navigate (itself or one of its frames, redirects included) to an
// address with this scheme and host. Only local servers are loaded; new windows are never opened
// (the caller refuses them before asking). Comparisons are exact.
inline bool navigationAllowed(std::string_view scheme, std::string_view host) {
    constexpr std::array<std::string_view, 4> hosts = {"localhost", "127.0.0.1", "::1", "[::1]"};
    constexpr std::array<std::string_view, 2> suffixes = {".test", ".localhost"};
    for (auto h : hosts)
        if (host == h) return true;
    for (auto s : suffixes)
        if (host.size() >= s.size() && host.substr(host.size() - s.size()) == s) return true;
    return scheme == "about";
}

} // namespace quaymark::snapshot
