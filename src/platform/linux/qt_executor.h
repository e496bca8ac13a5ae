#pragma once

#include "async/executor.h"
#include "async/thread_pool.h"

#include <map>
#include <memory>
#include <thread>

class QObject;
class QTimer;

namespace quaymark {

// The app's main thread: Qt's event loop. Posted work and timers run there; blocking work runs on
// a pool of the executor's own (never Qt's global pool). Make it on the thread that runs the loop.
class QtExecutor final : public Executor {
  public:
    explicit QtExecutor(size_t maxBackgroundThreads = 64);
    ~QtExecutor() override;

    void post(std::function<void()> fn) override;
    TimerId postAfter(Duration delay, std::function<void()> fn) override;
    void cancelTimer(TimerId id) override;
    void runInBackground(std::function<void()> fn) override;
    bool isMainThread() const override;

  private:
    std::thread::id mainThread_;
    std::unique_ptr<QObject> context_; // receives posted work; gone with the executor
    TimerId lastTimer_ = 0;
    std::map<TimerId, QTimer*> timers_;
    std::unique_ptr<ThreadPool> pool_;
};

} // namespace quaymark
