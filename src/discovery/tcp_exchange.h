#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <vector>

namespace quaymark {

struct SocketAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;
};

// The TCP addresses of a host name (or numeric address) and port, in the resolver's order;
// empty when it cannot be resolved.
std::vector<SocketAddress> resolveTcpAddresses(const std::string& host, uint16_t port);

struct TcpReply {
    enum class Outcome {
        received, // `bytes` holds the first piece of the reply (1 to maxBytes bytes)
        failed,   // no address accepted, the send failed, or the peer closed before a byte
        timedOut, // nothing decided before the deadline
    };
    Outcome outcome = Outcome::failed;
    std::string bytes;
};

// Connects to the first of the addresses that accepts, in order, all within the one deadline;
// sends the request and makes one receive of at most maxBytes. Blocks the calling thread; keeps
// no state, so any number may run at once.
TcpReply exchangeOnce(const std::vector<SocketAddress>& addresses, std::string_view request,
                      std::chrono::steady_clock::time_point deadline, size_t maxBytes);

} // namespace quaymark
