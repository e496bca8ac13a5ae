#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// The kernel's own table of TCP sockets: it names every listener of the network namespace with
// its owner's UID and its inode, also those whose processes a normal user cannot see.
namespace quaymark {

struct TcpListener {
    int64_t port = 0;
    uid_t uid = 0;
    uint64_t inode = 0;
    // Bound to a loopback address: 127.x.x.x, ::1, or an IPv4-mapped ::ffff:127.x.x.x (what a
    // dual-stack server bound to localhost listens on; lsof names it 127.0.0.1).
    bool loopback = false;

    bool operator==(const TcpListener&) const = default;
};

// Whether an address (4 or 16 bytes, network order) is loopback as TcpListener::loopback means it.
bool isLoopbackAddress(const std::vector<uint8_t>& address);

// The listening sockets of the text of /proc/net/tcp or /proc/net/tcp6.
std::vector<TcpListener> parseProcNetTcp(std::string_view text);

// The texts of this process's tcp and tcp6 tables, read through the proc root; none for a table
// that cannot be read.
struct TcpTables {
    std::optional<std::string> tcp;
    std::optional<std::string> tcp6;
};
TcpTables readTcpTables();

} // namespace quaymark
