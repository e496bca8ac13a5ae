#include "ui/window/two_press_model.h"

#include "async/sleep.h"
#include "async/task.h"

namespace quaymark {

namespace {

Task<void> disarmLater(std::shared_ptr<TwoPressModel::State> state) {
    const bool slept = co_await sleepFor(TwoPressModel::kWindow);
    (void)slept; // disarmed either way, also when the wait was cut short
    state->armed = false;
    if (state->onChange) state->onChange();
}

} // namespace

TwoPressModel::TwoPressModel(Executor& executor) : executor_(executor) {}

bool TwoPressModel::press() {
    if (state_->armed) return true;
    state_->armed = true;
    if (state_->onChange) state_->onChange();
    spawn(executor_, disarmLater(state_));
    return false;
}

} // namespace quaymark
