#include "discovery/proc_net_tcp.h"

#include "os/proc_root.h"
#include "os/text_parsing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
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

// The address bytes in network order. The table prints each 32-bit word of the address as the
// host reads it from memory, so the word's bytes come back by copying it out as it is.
std::optional<std::vector<uint8_t>> addressBytes(std::string_view hex) {
    if (hex.size() != 8 && hex.size() != 32) return std::nullopt;
    std::vector<uint8_t> bytes;
    for (size_t at = 0; at < hex.size(); at += 8) {
        const auto word = parseNumber<uint32_t>(hex.substr(at, 8), 16);
        if (!word) return std::nullopt;
        std::array<uint8_t, 4> piece{};
        std::memcpy(piece.data(), &*word, piece.size());
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    }
    return bytes;
}

} // namespace

bool isLoopbackAddress(const std::vector<uint8_t>& address) {
    if (address.size() == 4) return address[0] == 127;
    if (address.size() != 16) return false;
    // An IPv4-mapped address (::ffff:a.b.c.d) is the IPv4 address it maps.
    constexpr std::array<uint8_t, 12> kMappedPrefix = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::equal(kMappedPrefix.begin(), kMappedPrefix.end(), address.begin())) return address[12] == 127;
    for (size_t i = 0; i + 1 < address.size(); ++i)
        if (address[i] != 0) return false;
    return address.back() == 1;
}

std::vector<TcpListener> parseProcNetTcp(std::string_view text) {
    std::vector<TcpListener> listeners;
    for (auto line : splitDroppingEmpty(text, '\n')) {
        // sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid timeout inode ...
        const auto fields = splitWords(line);
        if (fields.size() < 10 || fields[3] != kListenState) continue;
        const auto colon = fields[1].rfind(':');
        if (colon == std::string_view::npos) continue;
        const auto address = addressBytes(fields[1].substr(0, colon));
        const auto port = parseNumber<uint16_t>(fields[1].substr(colon + 1), 16);
        const auto uid = parseNumber<uid_t>(fields[7], 10);
        const auto inode = parseNumber<uint64_t>(fields[9], 10);
        if (address && port && uid && inode)
            listeners.push_back({*port, *uid, *inode, isLoopbackAddress(*address)});
    }
    return listeners;
}

TcpTables readTcpTables() {
    // This process's view is the table of its own network namespace.
    const auto self = static_cast<int32_t>(::getpid());
    return {readProcTable(self, "net/tcp"), readProcTable(self, "net/tcp6")};
}

} // namespace quaymark
