#include "async/manual_executor.h"

#include <stdexcept>

namespace quaymark {

ManualExecutor::ManualExecutor() : mainThread_(std::this_thread::get_id()) {}

ManualExecutor::~ManualExecutor() {
    destroyTasks();
    std::lock_guard lock(mutex_);
    ready_.clear();
    jobs_.clear();
    timers_.clear();
}

void ManualExecutor::post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    ready_.push_back(std::move(fn));
}

Executor::TimerId ManualExecutor::postAfter(Duration delay, std::function<void()> fn) {
    if (delay < Duration::zero()) delay = Duration::zero();
    TimerId id = ++lastTimer_;
    timers_.emplace(std::make_pair(now_ + delay, id), std::move(fn));
    timerDue_[id] = now_ + delay;
    return id;
}

void ManualExecutor::cancelTimer(TimerId id) {
    auto it = timerDue_.find(id);
    if (it == timerDue_.end()) return;
    timers_.erase({it->second, id});
    timerDue_.erase(it);
}

void ManualExecutor::runInBackground(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(fn));
}

bool ManualExecutor::isMainThread() const {
    return std::this_thread::get_id() == mainThread_ && !inJob_;
}

std::function<void()> ManualExecutor::takeReady() {
    std::lock_guard lock(mutex_);
    if (ready_.empty()) return nullptr;
    auto fn = std::move(ready_.front());
    ready_.pop_front();
    return fn;
}

size_t ManualExecutor::runReady() {
    size_t count = 0;
    while (auto fn = takeReady()) {
        fn();
        ++count;
    }
    return count;
}

void ManualExecutor::fireTimersUpTo(Duration until) {
    runReady();
    while (!timers_.empty() && timers_.begin()->first.first <= until) {
        auto node = timers_.extract(timers_.begin());
        clock_.advance(node.key().first - now_);
        now_ = node.key().first;
        timerDue_.erase(node.key().second);
        node.mapped()();
        runReady();
    }
}

void ManualExecutor::advance(Duration step) {
    Duration until = now_ + step;
    fireTimersUpTo(until);
    clock_.advance(until - now_);
    now_ = until;
    runReady();
}

bool ManualExecutor::advanceToNextTimer() {
    runReady();
    if (timers_.empty()) return false;
    fireTimersUpTo(timers_.begin()->first.first);
    return true;
}

void ManualExecutor::settle() {
    while (true) {
        runReady();
        if (heldJobCount() == 0) return;
        releaseAllJobs();
    }
}

std::optional<Executor::Duration> ManualExecutor::nextTimerDelay() const {
    if (timers_.empty()) return std::nullopt;
    return timers_.begin()->first.first - now_;
}

size_t ManualExecutor::heldJobCount() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

void ManualExecutor::releaseJob(size_t index) {
    std::function<void()> job;
    {
        std::lock_guard lock(mutex_);
        if (index >= jobs_.size()) throw std::out_of_range("no held background job with that index");
        job = std::move(jobs_[index]);
        jobs_.erase(jobs_.begin() + static_cast<std::ptrdiff_t>(index));
    }
    inJob_ = true;
    try {
        job();
    } catch (...) {
        inJob_ = false;
        throw;
    }
    inJob_ = false;
}

void ManualExecutor::releaseAllJobs() {
    while (heldJobCount() > 0)
        releaseJob(0);
}

bool ManualExecutor::isIdle() const {
    std::lock_guard lock(mutex_);
    return ready_.empty() && jobs_.empty() && timers_.empty();
}

} // namespace quaymark
