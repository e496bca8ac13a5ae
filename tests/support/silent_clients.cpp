#include "support/silent_clients.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace quaymark::test {

namespace {
sockaddr_un addressOf(const std::filesystem::path& socket) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = socket.string();
    name.copy(address.sun_path, std::min(name.size(), sizeof address.sun_path - 1));
    return address;
}

// A connection, or -1 while the server's queue is full or nobody listens.
int connectWithoutWaiting(const std::filesystem::path& socket) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(socket);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
    ::close(fd);
    return -1;
}
} // namespace

SilentClients::SilentClients(std::filesystem::path socket, int count, bool reconnect)
    : socket_(std::move(socket)), thread_([this, count, reconnect] { run(count, reconnect); }) {}

SilentClients::~SilentClients() {
    stop_ = true;
    thread_.join();
}

void SilentClients::run(int count, bool reconnect) {
    std::vector<int> fds(static_cast<size_t>(count), -1);
    std::vector<bool> opened(fds.size(), false);
    std::vector<pollfd> polled;
    while (!stop_) {
        int open = 0;
        for (size_t i = 0; i < fds.size(); ++i) {
            if (fds[i] < 0 && (reconnect || !opened[i]) && (fds[i] = connectWithoutWaiting(socket_)) >= 0)
                opened[i] = true;
            open += fds[i] >= 0;
        }
        connected_ = open;
        polled.clear();
        for (int fd : fds)
            polled.push_back({fd, POLLIN, 0});
        // Waits briefly only while some connection is missing, so a reconnect follows a close at once.
        ::poll(polled.data(), polled.size(), open == count || !reconnect ? 20 : 1);
        for (size_t i = 0; i < fds.size(); ++i) {
            if (fds[i] < 0 || !polled[i].revents) continue;
            char byte;
            const ssize_t n = ::recv(fds[i], &byte, 1, MSG_DONTWAIT);
            if (n > 0 || (n < 0 && (errno == EAGAIN || errno == EINTR))) continue;
            ::close(fds[i]);
            fds[i] = -1;
            ++closed_;
        }
    }
    for (int fd : fds)
        if (fd >= 0) ::close(fd);
}

bool sendLocalRequest(const std::filesystem::path& socket, const std::string& line, int seconds) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const timeval limit{seconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    const sockaddr_un address = addressOf(socket);
    std::string answer;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size())) {
        char chunk[16];
        ssize_t n = 0;
        while (answer.find('\n') == std::string::npos && (n = ::recv(fd, chunk, sizeof chunk, 0)) > 0)
            answer.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return answer.rfind("ok", 0) == 0;
}

} // namespace quaymark::test
