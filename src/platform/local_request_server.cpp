#include "platform/local_request_server.h"

#include "os/wait_time.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace quaymark {

namespace {
// A process that has sent no request for this long starts afresh.
constexpr auto kForgetPeer = std::chrono::seconds(60);
// Each connection of a process that sent nothing is held twice as long as its last, up to the
// longest hold.
constexpr int kMostDoublings = 5;
constexpr size_t kPeersKept = 256;

std::string trimmed(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}
} // namespace

LocalRequestServer::LocalRequestServer(Handler onRequest)
    : onRequest_(std::move(onRequest)), wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

LocalRequestServer::~LocalRequestServer() {
    if (!thread_.joinable()) return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_.get(), &one, sizeof one);
    thread_.join();
}

std::optional<std::string> LocalRequestServer::listen(const fs::path& path) {
    const auto failed = [&path](const char* what) {
        return path.string() + ": " + what + ": " + std::strerror(errno);
    };
    if (thread_.joinable()) return path.string() + ": already listening";
    if (!wake_) return failed("eventfd");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.string();
    if (name.size() >= sizeof address.sun_path) return name + ": the path is too long for a socket";
    name.copy(address.sun_path, name.size());
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd) return failed("socket");
    // Left by an instance that ended without removing it; the caller holds the instance lock.
    ::unlink(name.c_str());
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return failed("bind");
    // Before anyone can connect: the user only.
    if (::chmod(name.c_str(), S_IRUSR | S_IWUSR) != 0) return failed("chmod");
    if (::listen(fd.get(), SOMAXCONN) != 0) return failed("listen");
    listening_ = std::move(fd);
    thread_ = std::thread([this] { run(); });
    return std::nullopt;
}

void LocalRequestServer::run() {
    std::vector<pollfd> fds;
    for (;;) {
        auto now = Clock::now();
        const bool paused = acceptedInWindow_ >= kAcceptBurst && now < windowStart_ + kAcceptWindow;
        fds.clear();
        fds.push_back({wake_.get(), POLLIN, 0});
        fds.push_back({listening_.get(), static_cast<short>(paused ? 0 : POLLIN), 0});
        auto wakeAt = paused ? windowStart_ + kAcceptWindow : Clock::time_point::max();
        for (const auto& client : clients_) {
            fds.push_back({client.fd.get(), POLLIN, 0});
            wakeAt = std::min(wakeAt, client.deadline);
        }
        const int timeout = wakeAt == Clock::time_point::max() ? -1 : pollTimeout(wakeAt);
        if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return;
        if (fds[0].revents) return;
        now = Clock::now();
        // Requests first, so a newcomer never pushes out a client whose request has come.
        for (size_t i = clients_.size(); i-- > 0;) {
            if (!fds[2 + i].revents) continue;
            const pid_t pid = clients_[i].pid;
            switch (readFrom(clients_[i])) {
            case Read::waiting:
                break;
            case Read::served:
                peers_.erase(pid);
                clients_.erase(clients_.begin() + static_cast<ptrdiff_t>(i));
                break;
            case Read::nothing:
                drop(i, now);
                break;
            }
        }
        if (fds[1].revents) acceptSome(now);
        for (size_t i = clients_.size(); i-- > 0;)
            if (now >= clients_[i].deadline) drop(i, now);
    }
}

LocalRequestServer::Read LocalRequestServer::readFrom(Client& client) {
    char chunk[1024];
    for (;;) {
        const ssize_t n = ::recv(client.fd.get(), chunk, sizeof chunk, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Read::waiting;
        if (n <= 0) return Read::nothing;
        client.received.append(chunk, static_cast<size_t>(n));
        const auto end = client.received.find('\n');
        if (end == std::string::npos) {
            if (client.received.size() > kMaxRequestBytes) return Read::nothing;
            continue;
        }
        if (end > kMaxRequestBytes) return Read::nothing;
        onRequest_(trimmed(std::string_view(client.received).substr(0, end)));
        // The answer tells the client its request was taken, so it may end.
        [[maybe_unused]] const ssize_t sent = ::send(client.fd.get(), "ok\n", 3, MSG_DONTWAIT | MSG_NOSIGNAL);
        return Read::served;
    }
}

void LocalRequestServer::acceptSome(Clock::time_point now) {
    if (now >= windowStart_ + kAcceptWindow) {
        windowStart_ = now;
        acceptedInWindow_ = 0;
    }
    while (acceptedInWindow_ < kAcceptBurst) {
        UniqueFd fd(::accept4(listening_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!fd) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            // Out of descriptors: what waits stays queued until the next window, not polled in a loop.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                acceptedInWindow_ = kAcceptBurst;
            return;
        }
        ++acceptedInWindow_;
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(fd.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid())
            continue;
        if (clients_.size() >= kMaxClients) {
            // The idlest gives way: the one whose process sent nothing most often, then the oldest.
            size_t idlest = 0;
            for (size_t i = 1; i < clients_.size(); ++i) {
                const int strikes = strikesOf(clients_[i].pid);
                const int most = strikesOf(clients_[idlest].pid);
                if (strikes > most || (strikes == most && clients_[i].accepted < clients_[idlest].accepted))
                    idlest = i;
            }
            drop(idlest, now);
        }
        Client client;
        client.fd = std::move(fd);
        client.pid = peer.pid;
        client.accepted = now;
        client.deadline = now + holdFor(peer.pid, now);
        clients_.push_back(std::move(client));
    }
}

void LocalRequestServer::drop(size_t index, Clock::time_point now) {
    Peer& peer = peers_[clients_[index].pid];
    peer.strikes = std::min(peer.strikes + 1, kMostDoublings);
    peer.last = now;
    clients_.erase(clients_.begin() + static_cast<ptrdiff_t>(index));
    if (peers_.size() > kPeersKept)
        std::erase_if(peers_, [now](const auto& entry) { return now - entry.second.last > kForgetPeer; });
}

int LocalRequestServer::strikesOf(pid_t pid) const {
    const auto it = peers_.find(pid);
    return it == peers_.end() ? 0 : it->second.strikes;
}

LocalRequestServer::Clock::duration LocalRequestServer::holdFor(pid_t pid, Clock::time_point now) {
    const auto it = peers_.find(pid);
    if (it == peers_.end()) return kReadDeadline;
    if (now - it->second.last > kForgetPeer) {
        peers_.erase(it);
        return kReadDeadline;
    }
    return std::min<Clock::duration>(kReadDeadline * (1 << it->second.strikes), kLongestHold);
}

} // namespace quaymark
