#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quaymark {

// Threads for blocking work (external tools, probes, file reads). A job never waits behind a
// busy thread while fewer than maxThreads exist: a long `docker stop` does not hold up a scan.
class ThreadPool {
  public:
    explicit ThreadPool(size_t maxThreads = 64);
    // Drops jobs that have not started and waits for running ones.
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    void run(std::function<void()> job);

  private:
    void work();

    const size_t maxThreads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    size_t idle_ = 0;
    bool stopping_ = false;
};

} // namespace quaymark
