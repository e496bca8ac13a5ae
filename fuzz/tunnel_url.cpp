// Reading a tunnel tool's output for its public address: the address found stands in the
// output as it is, uses https, and holds nothing but a host name on a tunnel domain.
#include "store/tunnel_tool.h"
#include "support/fuzz_check.h"

#include <algorithm>
#include <array>

using namespace quaymark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    const auto url = TunnelTool::publicURL(text);
    if (!url) return 0;
    FUZZ_CHECK(fuzz::contains(text, *url) && url->starts_with("https://"));
    const std::string_view host = std::string_view(*url).substr(8);
    FUZZ_CHECK(std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '-';
    }));
    constexpr std::array<std::string_view, 5> domains{".trycloudflare.com", ".ngrok-free.app",
                                                      ".ngrok-free.dev", ".ngrok.app", ".ngrok.io"};
    FUZZ_CHECK(std::any_of(domains.begin(), domains.end(), [&](auto d) { return host.ends_with(d); }));
    return 0;
}
