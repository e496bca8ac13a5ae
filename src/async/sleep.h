#pragma once

#include "async/task.h"

#include <chrono>

namespace quaymark {

namespace detail {

class SleepAwaiter {
  public:
    explicit SleepAwaiter(Executor::Duration delay) : delay_(delay) {}
    SleepAwaiter(const SleepAwaiter&) = delete;
    SleepAwaiter& operator=(const SleepAwaiter&) = delete;
    ~SleepAwaiter();

    bool await_ready() const noexcept { return false; }
    template <class P> bool await_suspend(std::coroutine_handle<P> h) {
        return suspend(h, h.promise().context);
    }
    bool await_resume() const noexcept { return !state_ || !state_->cancelled; }

  private:
    struct State {
        bool finished = false;  // woken by the timer or by cancellation
        bool abandoned = false; // the waiting frame is gone
        bool cancelled = false;
        Executor::TimerId timer = 0;
        uint64_t wakeId = 0;
    };
    bool suspend(std::coroutine_handle<> h, const TaskContext& context);

    Executor::Duration delay_;
    Executor* executor_ = nullptr;
    std::shared_ptr<CancelState> cancel_;
    std::shared_ptr<State> state_;
};

} // namespace detail

// `bool slept = co_await sleepFor(2s);`: suspends on the executor's monotonic clock. Cancelling
// the task wakes it at once; the result is then false (true when the whole delay passed).
inline detail::SleepAwaiter sleepFor(Executor::Duration delay) {
    return detail::SleepAwaiter(delay);
}

} // namespace quaymark
