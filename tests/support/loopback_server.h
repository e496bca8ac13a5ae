#pragma once

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quaymark::test {

// A TCP server on 127.0.0.1 run by a thread of the test, for probes that need a real peer.
class LoopbackServer {
  public:
    enum class Mode {
        reply,  // read the request, write the reply bytes, close
        silent, // accept and never write; connections stay open until the server ends
        close,  // accept and close at once
    };

    explicit LoopbackServer(Mode mode, std::string reply = {});
    // Replies by the request's path (its query left out); a path not among them gets a 404.
    explicit LoopbackServer(std::map<std::string, std::string> routes);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    // Everything received on each connection that sent anything, in the order they ended. A
    // connection opened and left without a byte (a browser's spare or speculative one) is none.
    std::vector<std::string> requests() const;

  private:
    void start();
    void serve();
    void handle(int fd);
    const std::string& replyTo(const std::string& request) const;

    Mode mode_;
    std::string reply_;
    std::map<std::string, std::string> routes_;
    int listener_ = -1;
    int stopPipe_[2] = {-1, -1};
    int port_ = 0;
    std::vector<int> held_;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
    // Each reply connection is served on its own, so an idle one never holds up the next.
    std::vector<std::thread> connections_;
};

// A loopback port that refuses connections: bound, never listening, held for the test's lifetime.
class RefusingPort {
  public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

} // namespace quaymark::test
