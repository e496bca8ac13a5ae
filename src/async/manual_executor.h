#pragma once

#include "async/clock.h"
#include "async/executor.h"

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace quaymark {

// The main thread of a test: nothing runs until the test says so. Time is virtual; background
// jobs are held until the test releases them, in any order it likes. The wall clock it hands out
// moves together with its virtual time.
class ManualExecutor final : public Executor {
  public:
    ManualExecutor();
    ~ManualExecutor() override;

    void post(std::function<void()> fn) override;
    TimerId postAfter(Duration delay, std::function<void()> fn) override;
    void cancelTimer(TimerId id) override;
    void runInBackground(std::function<void()> fn) override;
    bool isMainThread() const override;

    // Runs posted work, including work posted meanwhile, until none is left; the count run.
    size_t runReady();
    // Moves virtual time forward, firing the timers that fall due in order of their time.
    void advance(Duration step);
    // Moves to the next timer and fires it; false when there is none.
    bool advanceToNextTimer();
    // Runs ready work and releases held jobs in order until neither is left. Time stands still.
    void settle();

    Duration elapsed() const { return now_; }
    size_t timerCount() const { return timers_.size(); }
    // Delay from now to the earliest timer.
    std::optional<Duration> nextTimerDelay() const;

    size_t heldJobCount() const;
    // Runs one held job on this thread (seen as a background thread while it runs). Its result
    // reaches the waiting task through posted work: follow with runReady().
    void releaseJob(size_t index = 0);
    void releaseAllJobs();

    bool isIdle() const;
    ManualClock& clock() { return clock_; }

  private:
    std::function<void()> takeReady();
    void fireTimersUpTo(Duration until);

    std::thread::id mainThread_;
    bool inJob_ = false;
    Duration now_{0};
    ManualClock clock_;
    mutable std::mutex mutex_; // guards ready_ and jobs_, which other threads may add to
    std::deque<std::function<void()>> ready_;
    std::deque<std::function<void()>> jobs_;
    TimerId lastTimer_ = 0;
    std::map<std::pair<Duration, TimerId>, std::function<void()>> timers_;
    std::map<TimerId, Duration> timerDue_;
};

} // namespace quaymark
