/*
 * Lists listening TCP sockets by asking the kernel over a NETLINK_SOCK_DIAG socket. diagListeners
 * opens one socket, owned by NetlinkSocket and closed when it leaves scope, and runs dump on it
 * for IPv4 and then IPv6. Each dump sends a request filtered to the listen state and reads replies
 * until the kernel's done message. Any failed send, failed receive or error message makes the
 * whole answer none rather than a partial list.
 */
#include "discovery/tcp_listen_diag.h"

#include <algorithm>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quaymark {

namespace {

// The kernel's state number for a listening TCP socket; the request's state mask sets bit 1 << 10
// so only listeners are dumped.
constexpr uint32_t kListenState = 10; // TCP_LISTEN

class NetlinkSocket {
  public:
    NetlinkSocket() : fd_(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG)) {}
    ~NetlinkSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    NetlinkSocket(const NetlinkSocket&) = delete;
    NetlinkSocket& operator=(const NetlinkSocket&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

bool request(int fd, uint8_t family) {
    struct {
        nlmsghdr header;
        inet_diag_req_v2 body;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    message.body.sdiag_family = family;
    message.body.sdiag_protocol = IPPROTO_TCP;
    message.body.idiag_states = 1u << kListenState;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    return ::sendto(fd, &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) ==
           static_cast<ssize_t>(sizeof message);
}

bool isLoopback(uint8_t family, const inet_diag_sockid& id) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(id.idiag_src);
    // idiag_src holds 4 meaningful bytes for IPv4 and 16 for IPv6, and only those are passed on.
    return isLoopbackAddress(std::vector<uint8_t>(bytes, bytes + (family == AF_INET ? 4 : 16)));
}

// The family's listeners appended to `out`; false when the kernel did not answer in full.
bool dump(int fd, uint8_t family, std::vector<TcpListener>& out) {
    if (!request(fd, family)) return false;
    // Aligned like a header so each nlmsghdr can be read in place from the buffer.
    alignas(nlmsghdr) char buffer[32768];
    for (;;) {
        const ssize_t size = ::recv(fd, buffer, sizeof buffer, 0);
        if (size <= 0) return false;
        // The messages one after another, each at the aligned end of the one before (NLMSG_OK and
        // NLMSG_NEXT spelled out: their mixed signs do not build under every compiler's warnings).
        auto left = static_cast<size_t>(size);
        for (char* at = buffer; left >= sizeof(nlmsghdr);) {
            auto* header = reinterpret_cast<nlmsghdr*>(at);
            // A length shorter than a header, or longer than the bytes still unread, stops parsing
            // this buffer and the next recv begins.
            if (header->nlmsg_len < sizeof(nlmsghdr) || header->nlmsg_len > left) break;
            const size_t step = std::min<size_t>(NLMSG_ALIGN(header->nlmsg_len), left);
            at += step;
            left -= step;
            if (header->nlmsg_type == NLMSG_DONE) return true;
            if (header->nlmsg_type == NLMSG_ERROR) return false;
            if (header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) continue;
            const auto* socket = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
            // Entries that are not in the listen state, or whose inode is 0, are skipped; the port
            // comes from network byte order through ntohs.
            if (socket->idiag_state != kListenState || socket->idiag_inode == 0) continue;
            out.push_back({ntohs(socket->id.idiag_sport), socket->idiag_uid, socket->idiag_inode,
                           isLoopback(family, socket->id)});
        }
    }
}

} // namespace

std::optional<std::vector<TcpListener>> diagListeners() {
    const NetlinkSocket socket;
    if (socket.fd() < 0) return std::nullopt;
    std::vector<TcpListener> listeners;
    // Both families append to the same vector, IPv4 first; a failure in either discards the whole
    // list.
    if (!dump(socket.fd(), AF_INET, listeners) || !dump(socket.fd(), AF_INET6, listeners))
        return std::nullopt;
    return listeners;
}

} // namespace quaymark
