/*
 * Resolves a host and port to TCP addresses and makes one request-and-reply round on a
 * non-blocking socket under a single steady-clock deadline. connectFirst tries the addresses in
 * order. exchangeOnce then sends the whole request and returns the bytes of the first receive that
 * yields data. waitFor is the only place that sleeps, polling for readiness until the deadline.
 * Every wait shares that one deadline, so a slow connect leaves less time for the send and the
 * reply.
 */
#include "discovery/tcp_exchange.h"

#include "os/unique_fd.h"
#include "os/wait_time.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <netdb.h>
#include <poll.h>
#include <unistd.h>
#include <utility>

namespace quaymark {

namespace {

using Clock = std::chrono::steady_clock;

enum class Wait { ready, timedOut, failed };

// The deadline is checked before each poll, so a poll interrupted by a signal (EINTR) retries with
// only the time left. pollTimeout(deadline) gives the length of each wait.
Wait waitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        const auto now = Clock::now();
        if (now >= deadline) return Wait::timedOut;
        pollfd p{fd, events, 0};
        const int rc = poll(&p, 1, pollTimeout(deadline));
        if (rc > 0) return Wait::ready; // errors and hang-ups show in the next call on the socket
        if (rc < 0 && errno != EINTR) return Wait::failed;
    }
}

// A connected socket, or none with the reason.
struct Connection {
    UniqueFd socket;
    bool timedOut = false;
};

// An address is skipped when its socket cannot be made, its connect is refused at once, or its
// pending connect ends with an error (SO_ERROR nonzero). Only a timeout ends the loop early, since
// all addresses share the deadline. An empty list, or no address accepting, returns an empty
// socket, which exchangeOnce reads as failed.
Connection connectFirst(const std::vector<SocketAddress>& addresses, Clock::time_point deadline) {
    for (const auto& address : addresses) {
        UniqueFd s(socket(address.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (!s) continue;
        if (connect(s.get(), reinterpret_cast<const sockaddr*>(&address.storage), address.length) != 0) {
            if (errno != EINPROGRESS && errno != EINTR) continue; // refused at once: try the next
            const Wait wait = waitFor(s.get(), POLLOUT, deadline);
            if (wait == Wait::timedOut) return {UniqueFd(), true};
            int error = 0;
            socklen_t length = sizeof error;
            if (wait == Wait::failed || getsockopt(s.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 ||
                error != 0)
                continue;
        }
        return {std::move(s), false};
    }
    return {};
}

} // namespace

std::vector<SocketAddress> resolveTcpAddresses(const std::string& host, uint16_t port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* list = nullptr;
    std::vector<SocketAddress> addresses;
    // AI_NUMERICSERV: the port is passed as decimal digits, so no service name lookup is made.
    // Entries larger than sockaddr_storage are left out below.
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list) != 0) return addresses;
    for (const addrinfo* a = list; a; a = a->ai_next) {
        if (!a->ai_addr || a->ai_addrlen > sizeof(sockaddr_storage)) continue;
        SocketAddress address;
        std::copy_n(reinterpret_cast<const char*>(a->ai_addr), a->ai_addrlen,
                    reinterpret_cast<char*>(&address.storage));
        address.length = a->ai_addrlen;
        addresses.push_back(address);
    }
    freeaddrinfo(list);
    return addresses;
}

TcpReply exchangeOnce(const std::vector<SocketAddress>& addresses, std::string_view request,
                      Clock::time_point deadline, size_t maxBytes) {
    const Connection connection = connectFirst(addresses, deadline);
    if (connection.timedOut) return {TcpReply::Outcome::timedOut, {}};
    if (!connection.socket) return {TcpReply::Outcome::failed, {}};
    const int fd = connection.socket.get();

    size_t sent = 0;
    while (sent < request.size()) {
        // MSG_NOSIGNAL: a peer that already closed must not raise SIGPIPE in the app.
        const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        // A full send buffer or an interrupted send waits for the socket to become writable, then
        // resumes at the byte count already sent.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            const Wait wait = waitFor(fd, POLLOUT, deadline);
            if (wait == Wait::timedOut) return {TcpReply::Outcome::timedOut, {}};
            if (wait == Wait::failed) return {TcpReply::Outcome::failed, {}};
            continue;
        }
        return {TcpReply::Outcome::failed, {}};
    }

    // The buffer is sized to maxBytes and then shrunk to what one recv returned, so a received
    // reply holds 1 to maxBytes bytes. A recv of 0, meaning the peer closed, falls through to
    // failed.
    std::string bytes(maxBytes, '\0');
    for (;;) {
        const Wait wait = waitFor(fd, POLLIN, deadline);
        if (wait == Wait::timedOut) return {TcpReply::Outcome::timedOut, {}};
        if (wait == Wait::failed) return {TcpReply::Outcome::failed, {}};
        const ssize_t n = recv(fd, bytes.data(), bytes.size(), 0);
        if (n > 0) {
            bytes.resize(static_cast<size_t>(n));
            return {TcpReply::Outcome::received, std::move(bytes)};
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
        return {TcpReply::Outcome::failed, {}};
    }
}

} // namespace quaymark
