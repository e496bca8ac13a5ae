#include "async/sleep.h"

namespace quaymark::detail {

bool SleepAwaiter::suspend(std::coroutine_handle<> h, const TaskContext& context) {
    state_ = std::make_shared<State>();
    if (context.cancel && context.cancel->cancelled) {
        state_->cancelled = true;
        state_->finished = true;
        return false;
    }
    executor_ = context.executor;
    cancel_ = context.cancel;
    auto state = state_;
    auto cancel = cancel_;
    state->timer = executor_->postAfter(delay_, [state, cancel, h] {
        if (state->finished || state->abandoned) return;
        state->finished = true;
        if (cancel) cancel->clearWake(state->wakeId);
        h.resume();
    });
    if (cancel_) {
        Executor* ex = executor_;
        state->wakeId = cancel_->setWake([state, ex, h] {
            if (state->finished || state->abandoned) return;
            state->finished = true;
            state->cancelled = true;
            ex->cancelTimer(state->timer);
            // Resume on a turn of its own, not inside whoever called cancel().
            ex->post([state, h] {
                if (!state->abandoned) h.resume();
            });
        });
    }
    return true;
}

SleepAwaiter::~SleepAwaiter() {
    if (!state_) return;
    state_->abandoned = true;
    if (!state_->finished && executor_) {
        executor_->cancelTimer(state_->timer);
        if (cancel_) cancel_->clearWake(state_->wakeId);
    }
}

} // namespace quaymark::detail
