/*
 * Runs Executor work on the Qt event loop of the thread that constructed it. post queues a functor
 * on context_. postAfter makes a single-shot QTimer parented to context_ and tracks it in timers_
 * by id. Background work goes to the executor's own ThreadPool. The destructor stops the pool and
 * deletes the timers before context_ itself.
 */
#include "platform/linux/qt_executor.h"

#include "os/wait_time.h"

#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <chrono>

namespace quaymark {

QtExecutor::QtExecutor(size_t maxBackgroundThreads)
    : mainThread_(std::this_thread::get_id()), context_(std::make_unique<QObject>()),
      pool_(std::make_unique<ThreadPool>(maxBackgroundThreads)) {}

QtExecutor::~QtExecutor() {
    destroyTasks();
    // Jobs still running may post their results meanwhile; the context drops them when it goes.
    pool_.reset();
    for (auto& [id, timer] : timers_)
        delete timer;
    timers_.clear();
    context_.reset();
}

void QtExecutor::post(std::function<void()> fn) {
    QMetaObject::invokeMethod(context_.get(), std::move(fn), Qt::QueuedConnection);
}

Executor::TimerId QtExecutor::postAfter(Duration delay, std::function<void()> fn) {
    // Ids start at 1 and only grow, so an id already fired or cancelled is not handed out again.
    TimerId id = ++lastTimer_;
    auto* timer = new QTimer(context_.get());
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, context_.get(), [this, id, fn = std::move(fn)] {
        auto it = timers_.find(id);
        // A timer cancelled after its timeout was already queued is gone from timers_, so fn does
        // not run.
        if (it == timers_.end()) return;
        // deleteLater, because this timer is emitting the signal being handled.
        it->second->deleteLater();
        timers_.erase(it);
        fn();
    });
    timers_[id] = timer;
    // Rounded up to whole milliseconds; e.g. 1.2 ms waits 2 ms.
    timer->start(wholeMillisecondsUp(delay)); // never early
    return id;
}

void QtExecutor::cancelTimer(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    it->second->stop();
    it->second->deleteLater();
    timers_.erase(it);
}

void QtExecutor::runInBackground(std::function<void()> fn) {
    pool_->run(std::move(fn));
}

bool QtExecutor::isMainThread() const {
    return std::this_thread::get_id() == mainThread_;
}

} // namespace quaymark
