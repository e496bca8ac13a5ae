#include "platform/local_request_server.h"

#include "os/wait_time.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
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
// A cleaner that empties or removes the folder is given this long to finish before what it
// removed is made again (an emptied folder it then removes would not be empty); the abstract
// name serves meanwhile.
constexpr auto kSettle = std::chrono::milliseconds(200);
// While something cannot be made again (the folder's parent gone, the lock held by another
// process), it is tried again this often.
constexpr auto kRestoreAgain = std::chrono::seconds(1);
constexpr uint32_t kFolderEvents =
    IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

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

namespace {
struct Address {
    sockaddr_un address{};
    socklen_t size = 0;
    std::string shown; // for messages
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address); }
};

std::optional<Address> addressOf(const fs::path& path) {
    Address a;
    a.address.sun_family = AF_UNIX;
    a.shown = path.string();
    const std::string& name = path.native();
    if (name.size() >= sizeof a.address.sun_path) return std::nullopt;
    name.copy(a.address.sun_path, name.size());
    a.size = sizeof a.address;
    return a;
}

// An abstract name is its bytes after a leading zero, no more: the length is part of the name.
std::optional<Address> addressOf(const LocalRequestServer::AbstractName& abstract) {
    Address a;
    a.address.sun_family = AF_UNIX;
    a.shown = "@" + abstract.name;
    if (abstract.name.size() + 1 > sizeof a.address.sun_path) return std::nullopt;
    abstract.name.copy(a.address.sun_path + 1, abstract.name.size());
    a.size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + abstract.name.size());
    return a;
}

LocalRequestServer::Answer askAt(const Address& address, const std::string& line,
                                 std::chrono::milliseconds limit, std::string& why);
} // namespace

std::optional<std::string> LocalRequestServer::bind(UniqueFd& out) {
    const auto failed = [this](const char* what) {
        return path_.string() + ": " + what + ": " + std::strerror(errno);
    };
    const auto address = addressOf(path_);
    if (!address) return path_.string() + ": the path is too long for a socket";
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd) return failed("socket");
    // Left by an instance that ended without removing it, or put there since; the caller holds
    // the instance lock, so the name is this server's.
    ::unlink(path_.c_str());
    if (::bind(fd.get(), address->get(), address->size) != 0) return failed("bind");
    // Before anyone can connect: the user only.
    if (::chmod(path_.c_str(), S_IRUSR | S_IWUSR) != 0) return failed("chmod");
    // Short: a queue of connections that ended unread delays every request behind it.
    if (::listen(fd.get(), kBacklog) != 0) return failed("listen");
    struct stat status {};
    boundInode_ = ::lstat(path_.c_str(), &status) == 0 ? status.st_ino : 0;
    out = std::move(fd);
    return std::nullopt;
}

void LocalRequestServer::keepAlso(std::string name, std::function<bool()> keep) {
    keptName_ = std::move(name);
    keep_ = std::move(keep);
}

std::optional<std::string> LocalRequestServer::listen(const fs::path& path, UniqueFd claimed) {
    if (thread_.joinable()) return path.string() + ": already listening";
    if (!wake_) return path.string() + ": eventfd: " + std::strerror(errno);
    path_ = path;
    if (auto error = bind(listening_)) return error;
    abstract_ = std::move(claimed);
    folder_ = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    if (struct stat status{}; ::stat(folder_.c_str(), &status) == 0) folderMode_ = status.st_mode & 07777;
    folderWatch_ = UniqueFd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!watchFolder()) folderWatch_ = UniqueFd();
    thread_ = std::thread([this] { run(); });
    return std::nullopt;
}

bool LocalRequestServer::watchFolder() {
    if (!folderWatch_) return false;
    const int watch = ::inotify_add_watch(folderWatch_.get(), folder_.c_str(), kFolderEvents);
    if (watch < 0) return false;
    // The folder moved away keeps its watch: only the one at the path counts.
    if (watch_ >= 0 && watch_ != watch) ::inotify_rm_watch(folderWatch_.get(), watch_);
    watch_ = watch;
    return true;
}

bool LocalRequestServer::folderChanged() {
    alignas(inotify_event) char events[4096];
    bool changed = false;
    for (ssize_t n; (n = ::read(folderWatch_.get(), events, sizeof events)) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_Q_OVERFLOW)) changed = true;
            if (event->len > 0 && (path_.filename() == event->name || keptName_ == event->name))
                changed = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return changed;
}

bool LocalRequestServer::restore() {
    struct stat status {};
    if (::stat(folder_.c_str(), &status) != 0) {
        // Removed with all it held: made again as it was.
        if (::mkdir(folder_.c_str(), folderMode_) != 0) return false;
        ::chmod(folder_.c_str(), folderMode_);
    }
    if (!watchFolder()) return false;
    // Another process that holds what the owner keeps here holds the socket's name too.
    if (keep_ && !keep_()) return false;
    if (::lstat(path_.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) && status.st_ino == boundInode_)
        return true;
    // Removed by a cleaner of the runtime folder, or replaced: listen on a fresh socket.
    UniqueFd fresh;
    if (bind(fresh)) return false;
    listening_ = std::move(fresh);
    return true;
}

LocalRequestServer::Bind LocalRequestServer::bindAbstract(const AbstractName& name, UniqueFd& out) {
    const auto address = addressOf(name);
    if (!address) return Bind::unavailable;
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd) return Bind::unavailable;
    if (::bind(fd.get(), address->get(), address->size) != 0)
        return errno == EADDRINUSE ? Bind::inUse : Bind::unavailable;
    // At once: a start that comes meanwhile waits in the queue instead of knocking again.
    if (::listen(fd.get(), kBacklog) != 0) return Bind::unavailable;
    out = std::move(fd);
    return Bind::bound;
}

std::optional<uid_t> LocalRequestServer::holderOf(const AbstractName& name) {
    // The kernel's list of Unix sockets, with their names and owners (sock_diag).
    const UniqueFd fd(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
    if (!fd) return std::nullopt;
    timeval wait{1, 0};
    ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    struct {
        nlmsghdr header;
        unix_diag_req request;
    } ask{};
    ask.header.nlmsg_len = sizeof ask;
    ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    ask.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    ask.request.sdiag_family = AF_UNIX;
    ask.request.udiag_states = ~0u;
    ask.request.udiag_show = UDIAG_SHOW_NAME | UDIAG_SHOW_UID;
    if (::send(fd.get(), &ask, sizeof ask, 0) != static_cast<ssize_t>(sizeof ask)) return std::nullopt;
    const std::string wanted = std::string(1, '\0') + name.name;
    std::optional<uid_t> holder;
    alignas(nlmsghdr) char buffer[32768];
    for (;;) {
        const ssize_t n = ::recv(fd.get(), buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        auto left = static_cast<uint32_t>(n);
        for (auto* header = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(header, left);
             header = NLMSG_NEXT(header, left)) {
            if (header->nlmsg_type == NLMSG_DONE) return holder;
            if (header->nlmsg_type == NLMSG_ERROR) return std::nullopt;
            const auto* socket = static_cast<const unix_diag_msg*>(NLMSG_DATA(header));
            int size = static_cast<int>(header->nlmsg_len - NLMSG_LENGTH(sizeof *socket));
            bool named = false;
            std::optional<uid_t> uid;
            for (auto* attribute = reinterpret_cast<const rtattr*>(socket + 1); RTA_OK(attribute, size);
                 attribute = RTA_NEXT(attribute, size)) {
                const auto* data = static_cast<const char*>(RTA_DATA(attribute));
                if (attribute->rta_type == UNIX_DIAG_NAME)
                    named = std::string_view(data, RTA_PAYLOAD(attribute)) == wanted;
                if (attribute->rta_type == UNIX_DIAG_UID && RTA_PAYLOAD(attribute) >= sizeof(uint32_t)) {
                    uint32_t value = 0;
                    std::memcpy(&value, data, sizeof value);
                    uid = value;
                }
            }
            // Another user's among the sockets of the name (the one bound, and those it took) counts.
            if (named && uid && (!holder || *uid != ::geteuid())) holder = uid;
        }
    }
}

LocalRequestServer::Answer LocalRequestServer::ask(const fs::path& path, const std::string& line,
                                                   std::chrono::milliseconds limit, std::string& why) {
    const auto address = addressOf(path);
    if (address) return askAt(*address, line, limit, why);
    why = path.string() + ": the path is too long for a socket";
    return Answer::notServed;
}

LocalRequestServer::Answer LocalRequestServer::ask(const AbstractName& name, const std::string& line,
                                                   std::chrono::milliseconds limit, std::string& why) {
    const auto address = addressOf(name);
    if (address) return askAt(*address, line, limit, why);
    why = "@" + name.name + ": the name is too long for a socket";
    return Answer::notServed;
}

namespace {
LocalRequestServer::Answer askAt(const Address& address, const std::string& line,
                                 std::chrono::milliseconds limit, std::string& why) {
    using Answer = LocalRequestServer::Answer;
    const std::string& path = address.shown;
    const auto failed = [&](const char* what) {
        why = path + ": " + what + ": " + std::strerror(errno);
        return Answer::notServed;
    };
    const UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return failed("socket");
    // A blocking connect waits for room in a full queue, up to the send time-out.
    timeval wait{};
    wait.tv_sec = static_cast<time_t>(limit.count() / 1000);
    wait.tv_usec = static_cast<suseconds_t>((limit.count() % 1000) * 1000);
    ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    while (::connect(fd.get(), address.get(), address.size) != 0) {
        if (errno == EINTR) continue;
        return failed("connect");
    }
    // A request tells another user nothing, nor does that user's answer count.
    ucred server{};
    socklen_t size = sizeof server;
    if (::getsockopt(fd.get(), SOL_SOCKET, SO_PEERCRED, &server, &size) == 0 && server.uid != ::geteuid()) {
        why = path + ": a process of another user (UID " + std::to_string(server.uid) + ") listens there";
        return Answer::foreign;
    }
    for (size_t sent = 0; sent < line.size();) {
        const ssize_t n = ::send(fd.get(), line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return failed("send");
        sent += static_cast<size_t>(n);
    }
    // The answer tells that the request was read, so the caller may end.
    std::string answer;
    char chunk[64];
    while (answer.find('\n') == std::string::npos) {
        const ssize_t n = ::recv(fd.get(), chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            why = path + ": connected, but no answer within " + std::to_string(limit.count()) + " ms";
            return Answer::silent;
        }
        if (n < 0) return failed("recv");
        if (n == 0) break;
        answer.append(chunk, static_cast<size_t>(n));
    }
    if (answer.rfind("ok", 0) == 0) return Answer::answered;
    why = path + ": the connection was closed without an answer";
    return Answer::notServed;
}
} // namespace

void LocalRequestServer::run() {
    constexpr size_t kFirstClient = 4;
    std::vector<pollfd> fds;
    for (;;) {
        auto now = Clock::now();
        const bool paused = acceptedInWindow_ >= kAcceptBurst && now < windowStart_ + kAcceptWindow;
        const auto accepting = static_cast<short>(paused ? 0 : POLLIN);
        fds.clear();
        fds.push_back({wake_.get(), POLLIN, 0});
        fds.push_back({listening_.get(), accepting, 0});
        fds.push_back({abstract_.get(), accepting, 0}); // a negative descriptor is left out
        fds.push_back({folderWatch_.get(), POLLIN, 0});
        auto wakeAt = std::min(paused ? windowStart_ + kAcceptWindow : Clock::time_point::max(), restoreAt_);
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
            if (!fds[kFirstClient + i].revents) continue;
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
        if (fds[3].revents && folderChanged()) restoreAt_ = std::min(restoreAt_, now + kSettle);
        if (now >= restoreAt_) restoreAt_ = restore() ? Clock::time_point::max() : now + kRestoreAgain;
        // The two sockets share the rate; when both have connections waiting, which goes first
        // alternates, so a flood of connections on one holds up a request on the other a window
        // at most.
        if (fds[1].revents && fds[2].revents) abstractFirst_ = !abstractFirst_;
        for (const size_t i : abstractFirst_ ? std::array<size_t, 2>{2, 1} : std::array<size_t, 2>{1, 2})
            if (fds[i].revents) acceptSome(i == 1 ? listening_.get() : abstract_.get(), now);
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

void LocalRequestServer::acceptSome(int listening, Clock::time_point now) {
    if (now >= windowStart_ + kAcceptWindow) {
        windowStart_ = now;
        acceptedInWindow_ = 0;
        clearedInWindow_ = 0;
    }
    while (acceptedInWindow_ < kAcceptBurst) {
        UniqueFd fd(::accept4(listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!fd) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            // Out of descriptors: what waits stays queued until the next window, not polled in a loop.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                acceptedInWindow_ = kAcceptBurst;
            return;
        }
        ucred peer{};
        socklen_t size = sizeof peer;
        const bool ownUser =
            ::getsockopt(fd.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
        Client client;
        client.fd = std::move(fd);
        client.pid = peer.pid;
        client.accepted = now;
        // A request sent before it was taken is served at once, and a connection that already
        // ended unread is closed at once (a strike against its process as ever): both count
        // against the higher rate, until it is spent.
        const Read read = ownUser ? readFrom(client) : Read::waiting;
        if (read != Read::waiting && clearedInWindow_ < kClearBurst)
            ++clearedInWindow_;
        else
            ++acceptedInWindow_;
        if (read == Read::served) peers_.erase(peer.pid);
        if (read == Read::nothing) strike(peer.pid, now);
        if (!ownUser || read != Read::waiting) continue;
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
        client.deadline = now + holdFor(peer.pid, now);
        clients_.push_back(std::move(client));
    }
}

void LocalRequestServer::drop(size_t index, Clock::time_point now) {
    strike(clients_[index].pid, now);
    clients_.erase(clients_.begin() + static_cast<ptrdiff_t>(index));
}

void LocalRequestServer::strike(pid_t pid, Clock::time_point now) {
    Peer& peer = peers_[pid];
    peer.strikes = std::min(peer.strikes + 1, kMostDoublings);
    peer.last = now;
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
