#pragma once

#include <chrono>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>

namespace quaymark {

namespace detail {
struct CancelState;

// A task started with spawn(): its frame, and whether it has ended.
struct RootState {
    std::coroutine_handle<> handle; // null once ended or destroyed
    std::shared_ptr<CancelState> cancel;
    bool started = false;
};
} // namespace detail

// Where the app's work runs: the main thread (posted work and timers) and a pool of its own for
// blocking work. Coroutines resume only through post, so only on the main thread.
class Executor {
  public:
    using Duration = std::chrono::nanoseconds;
    using TimerId = uint64_t;

    virtual ~Executor();

    // Runs fn on the main thread on a later turn. Callable from any thread.
    virtual void post(std::function<void()> fn) = 0;
    // Runs fn on the main thread after the delay, measured on a monotonic clock. Main thread only.
    virtual TimerId postAfter(Duration delay, std::function<void()> fn) = 0;
    // Drops a timer that has not fired yet; unknown ids are ignored. Main thread only.
    virtual void cancelTimer(TimerId id) = 0;
    // Runs fn on the executor's own pool, sized for blocking work. Callable from any thread.
    virtual void runInBackground(std::function<void()> fn) = 0;
    virtual bool isMainThread() const = 0;

    // Tasks started with spawn() that have not ended.
    size_t liveTaskCount() const { return roots_.size(); }

  protected:
    // Destroys every started task that has not ended, with everything it awaits, so no frame
    // outlives the executor. Derived destructors call this before tearing down their queues.
    void destroyTasks();

  private:
    friend struct TaskRoots;
    std::unordered_set<std::shared_ptr<detail::RootState>> roots_;
};

} // namespace quaymark
