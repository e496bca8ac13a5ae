/*
 * Runs expiring timers on an executor for transient UI states. Each timer's id is kept in a shared
 * pending list, and a timer calls back only if the state is still alive and its id is still
 * pending. cancel() therefore only needs to empty the list and ask the executor to cancel.
 * TwoPress builds on this to keep a button armed for a while.
 */
#include "ui/kit/timed_state.h"

#include <algorithm>
#include <utility>

namespace quaymark {

TimedState::TimedState(Executor& executor, Executor::Duration duration)
    : executor_(executor), duration_(duration) {}

// The timers still pending find the state gone when they fire; the executor may already be gone
// itself, so they are not cancelled here.
TimedState::~TimedState() = default;

void TimedState::start(std::function<void()> expired) {
    std::weak_ptr<Alive> weak = alive_;
    // The id sits in a shared cell because the callback is built before postAfter returns the id;
    // the callback reads the cell when it fires.
    auto id = std::make_shared<Executor::TimerId>(0);
    *id = executor_.postAfter(duration_, [weak, id, expired = std::move(expired)] {
        auto alive = weak.lock();
        if (!alive) return;
        auto& pending = alive->pending;
        const auto found = std::find(pending.begin(), pending.end(), *id);
        // An id missing from pending was cleared by cancel() or restart(), so the timer stays
        // silent even if the executor still runs it.
        if (found == pending.end()) return; // cancelled
        pending.erase(found);
        if (expired) expired();
    });
    alive_->pending.push_back(*id);
}

void TimedState::restart(std::function<void()> expired) {
    cancel();
    start(std::move(expired));
}

void TimedState::cancel() {
    // exchange empties the list before any cancel call, so a timer running meanwhile no longer
    // finds its id.
    for (Executor::TimerId id : std::exchange(alive_->pending, {}))
        executor_.cancelTimer(id);
}

bool TwoPress::press() {
    // A press while armed confirms without restarting the timer, so the armed time counts from the
    // first press.
    if (armed_) return true;
    set(true);
    // Capturing this is fine because the timer belongs to timer_, whose timers stop calling back
    // once it is destroyed.
    timer_.start([this] { set(false); });
    return false;
}

void TwoPress::disarm() {
    timer_.cancel();
    set(false);
}

void TwoPress::set(bool armed) {
    // onChange fires only on a real change, so disarming a control that is not armed stays silent.
    if (armed == armed_) return;
    armed_ = armed;
    if (onChange) onChange();
}

} // namespace quaymark
