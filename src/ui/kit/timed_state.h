#pragma once

#include "async/executor.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace quaymark {

// How long the transient states last.
namespace timing {
// A port's two-press stop (a row, the inspector, the panel's Stop Visible) stays armed this long.
inline constexpr std::chrono::seconds kStopArmed{4};
// A stack's Delete and the activity page's Clear stay armed this long.
inline constexpr std::chrono::seconds kDeleteArmed{3};
// "Copied" shows this long after a copy.
inline constexpr std::chrono::milliseconds kCopied{1200};
inline constexpr std::chrono::milliseconds kCopiedInSettings{1500};
// A toggle this soon after the panel began to close counts as the same click.
inline constexpr std::chrono::milliseconds kToggleGuard{250};
// The window's error banner clears itself after this long.
inline constexpr std::chrono::seconds kErrorShown{8};
} // namespace timing

// The clock of a transient state (an armed button, "Copied", a guard): each start() runs a timer
// of its own on the executor, and when it has run out calls back. The timers hold this object
// weakly, so none calls back once it is gone: kept as a member of what it changes, its timers
// are bound to their owner's lifetime. Main thread only.
class TimedState {
  public:
    TimedState(Executor& executor, Executor::Duration duration);
    ~TimedState();
    TimedState(const TimedState&) = delete;
    TimedState& operator=(const TimedState&) = delete;

    // Starts a timer; `expired` runs when it runs out, unless cancel() came first.
    void start(std::function<void()> expired = {});
    // Starts a timer in place of those still running, which then never call back: what an earlier
    // start would undo later is undone by this one's time only.
    void restart(std::function<void()> expired = {});
    // Stops every timer still running: none of them calls back.
    void cancel();
    // Whether a timer started here is still running.
    bool isRunning() const { return !alive_->pending.empty(); }
    Executor::Duration duration() const { return duration_; }

  private:
    struct Alive {
        std::vector<Executor::TimerId> pending;
    };

    Executor& executor_;
    Executor::Duration duration_;
    std::shared_ptr<Alive> alive_ = std::make_shared<Alive>();
};

// A destructive control that needs two presses: the first arms it for a while, a press while it
// is armed is the one that acts. It disarms when its time is up, whatever happened meanwhile.
class TwoPress {
  public:
    TwoPress(Executor& executor, Executor::Duration armedFor) : timer_(executor, armedFor) {}

    // True when this press confirms and the caller should act; it stays armed until its time.
    bool press();
    bool armed() const { return armed_; }
    void disarm();
    // Runs whenever armed() changes.
    std::function<void()> onChange;

  private:
    void set(bool armed);

    TimedState timer_;
    bool armed_ = false;
};

} // namespace quaymark
