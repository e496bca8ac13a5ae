#include "async/clock.h"

namespace quaymark {

SystemClock& SystemClock::shared() {
    static SystemClock clock;
    return clock;
}

Date ManualClock::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

void ManualClock::set(Date date) {
    std::lock_guard lock(mutex_);
    now_ = date;
}

void ManualClock::advance(std::chrono::nanoseconds step) {
    std::lock_guard lock(mutex_);
    now_ += std::chrono::duration_cast<Date::duration>(step);
}

} // namespace quaymark
