#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <sys/types.h>
#include <vector>

// The kernel's own table of TCP sockets: it names every listener of the network namespace with
// its owner's UID, also those whose processes a normal user cannot see.
namespace quaymark {

struct TcpListener {
    int64_t port = 0;
    uid_t uid = 0;

    bool operator==(const TcpListener&) const = default;
};

// The listening sockets of the text of /proc/net/tcp or /proc/net/tcp6.
std::vector<TcpListener> parseProcNetTcp(std::string_view text);

// The UID of another user that listens on the port, read through the proc root; none when no
// other user does or the tables cannot be read.
std::optional<uid_t> otherUserListening(int64_t port);

} // namespace quaymark
