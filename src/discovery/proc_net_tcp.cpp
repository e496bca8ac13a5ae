#include "discovery/proc_net_tcp.h"

#include "discovery/proc_root.h"
#include "discovery/text_parsing.h"

#include <charconv>
#include <unistd.h>

namespace quaymark {

namespace {

constexpr std::string_view kListenState = "0A";

template <typename T> std::optional<T> parseNumber(std::string_view text, int base) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

} // namespace

std::vector<TcpListener> parseProcNetTcp(std::string_view text) {
    std::vector<TcpListener> listeners;
    for (auto line : splitDroppingEmpty(text, '\n')) {
        // sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid ...
        const auto fields = splitWords(line);
        if (fields.size() < 8 || fields[3] != kListenState) continue;
        const auto colon = fields[1].rfind(':');
        if (colon == std::string_view::npos) continue;
        const auto port = parseNumber<uint16_t>(fields[1].substr(colon + 1), 16);
        const auto uid = parseNumber<uid_t>(fields[7], 10);
        if (port && uid) listeners.push_back({*port, *uid});
    }
    return listeners;
}

std::optional<uid_t> otherUserListening(int64_t port) {
    // This process's view is the table of its own network namespace.
    for (const char* table : {"net/tcp", "net/tcp6"}) {
        const auto text = readProcFile(static_cast<int32_t>(::getpid()), table);
        if (!text) continue;
        for (const auto& listener : parseProcNetTcp(*text))
            if (listener.port == port && listener.uid != ::getuid()) return listener.uid;
    }
    return std::nullopt;
}

} // namespace quaymark
