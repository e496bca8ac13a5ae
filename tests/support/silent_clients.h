#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

namespace quaymark::test {

// Clients of a local socket that connect and never send anything, from a thread of their own: a
// fixed number of connections kept open, each opened again at once when the server closes it
// (`reconnect`) or left closed.
class SilentClients {
  public:
    SilentClients(std::filesystem::path socket, int count, bool reconnect);
    ~SilentClients();
    SilentClients(const SilentClients&) = delete;
    SilentClients& operator=(const SilentClients&) = delete;

    // Connections open now (the kernel's queue counts: the server need not have taken them).
    int connected() const { return connected_; }
    // Connections the server has closed so far.
    int closed() const { return closed_; }

  private:
    void run(int count, bool reconnect);

    std::filesystem::path socket_;
    std::atomic<bool> stop_{false};
    std::atomic<int> connected_{0};
    std::atomic<int> closed_{0};
    std::thread thread_;
};

// Sends one request line as a second start does and waits for the answer, at most `seconds`;
// whether "ok" came back.
bool sendLocalRequest(const std::filesystem::path& socket, const std::string& line, int seconds);

} // namespace quaymark::test
