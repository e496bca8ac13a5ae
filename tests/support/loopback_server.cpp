/*
 * Runs a small TCP server on 127.0.0.1. Its accept loop runs on a thread of its own and polls both
 * the listening socket and a stop pipe. The destructor writes to that pipe, which ends the loop
 * and cuts short any reply connection still reading. It then joins every thread and closes the
 * held sockets. In reply mode, each connection gets a thread that reads the request head, records
 * it under the mutex and sends the matching route or the default reply.
 */
#include "support/loopback_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace quaymark::test {

namespace {

// A socket bound to 127.0.0.1 on a free port; returns the port.
int bindLoopback(int fd) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 in the address lets the kernel pick a free port, which getsockname reads back.
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("bind failed");
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

} // namespace

LoopbackServer::LoopbackServer(Mode mode, std::string reply) : mode_(mode), reply_(std::move(reply)) {
    start();
}

LoopbackServer::LoopbackServer(std::map<std::string, std::string> routes)
    : mode_(Mode::reply), reply_("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n"),
      routes_(std::move(routes)) {
    start();
}

void LoopbackServer::start() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    port_ = bindLoopback(listener_);
    if (listen(listener_, 64) != 0 || pipe2(stopPipe_, O_CLOEXEC) != 0)
        throw std::runtime_error("listen failed");
    thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
    const char stop = 0;
    (void)!write(stopPipe_[1], &stop, 1);
    thread_.join();
    for (std::thread& connection : connections_)
        connection.join();
    for (const int fd : held_)
        close(fd);
    close(listener_);
    close(stopPipe_[0]);
    close(stopPipe_[1]);
}

std::vector<std::string> LoopbackServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void LoopbackServer::serve() {
    for (;;) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        // A failed poll, such as an interrupted one, just tries again.
        if (poll(fds, 2, -1) < 0) continue;
        // The stop byte is never read, so once written it also wakes every later poll, including
        // those in connection threads.
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        if (mode_ == Mode::reply)
            connections_.emplace_back([this, fd] { handle(fd); });
        else
            handle(fd);
    }
}

// "GET /path?query HTTP/1.1" picks the route of /path.
const std::string& LoopbackServer::replyTo(const std::string& request) const {
    const auto start = request.find(' ');
    if (routes_.empty() || start == std::string::npos) return reply_;
    const auto end = request.find_first_of(" ?", start + 1);
    // The path runs from after the first space to the next space or '?'. For "GET /a?x=1 HTTP/1.1"
    // it is "/a". If neither follows, npos makes substr take the rest.
    const auto route = routes_.find(request.substr(start + 1, end - start - 1));
    return route == routes_.end() ? reply_ : route->second;
}

void LoopbackServer::handle(int fd) {
    if (mode_ == Mode::silent) {
        // In silent mode only the accept thread appends here, and the destructor closes these
        // sockets after joining that thread.
        held_.push_back(fd);
        return;
    }
    if (mode_ == Mode::close) {
        close(fd);
        return;
    }
    // Read up to the blank line that ends the request's head (bounded, in case none comes; the
    // server's end stops the wait).
    std::string request;
    char buffer[512];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 64 * 1024) {
        pollfd p[2] = {{fd, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (poll(p, 2, 5000) <= 0 || p[1].revents) break;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
    }
    if (!request.empty()) {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
    }
    const std::string& reply = replyTo(request);
    (void)!send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    close(fd);
}

RefusingPort::RefusingPort() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    port_ = bindLoopback(fd_);
}

RefusingPort::~RefusingPort() {
    close(fd_);
}

} // namespace quaymark::test
