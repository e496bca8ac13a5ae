#include "async/parallel_for.h"

#include "async/thread_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace quaymark {

namespace {

// Below this many items per thread, handing them out costs more than reading them on one: a
// thread's start (its stack, its own heap) is worth a few dozen reads of the process file system.
constexpr size_t kItemsPerHelper = 64;

size_t helperThreads() {
    static const size_t threads = [] {
        const unsigned cores = std::thread::hardware_concurrency();
        return cores > 1 ? static_cast<size_t>(cores - 1) : size_t{0};
    }();
    return threads;
}

ThreadPool& pool() {
    // Never destroyed: a scan may still run on another thread while the program exits.
    static ThreadPool* shared = new ThreadPool(std::max<size_t>(helperThreads(), 1));
    return *shared;
}

struct Run {
    explicit Run(size_t count) : count(count) {}
    const size_t count;
    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    size_t done = 0; // under mutex
    std::exception_ptr error;
};

// Takes items until none is left. `body` is only called for an item taken here, while the caller
// still waits for it; a helper that starts after the caller returned leaves at once.
void takeItems(Run& run, const std::function<void(size_t)>* body) {
    for (;;) {
        const size_t i = run.next.fetch_add(1, std::memory_order_relaxed);
        if (i >= run.count) return;
        std::exception_ptr error;
        try {
            (*body)(i);
        } catch (...) {
            error = std::current_exception();
        }
        const std::lock_guard lock(run.mutex);
        if (error && !run.error) run.error = error;
        if (++run.done == run.count) run.finished.notify_all();
    }
}

} // namespace

void parallelFor(size_t count, const std::function<void(size_t)>& body) {
    if (count == 0) return;
    const size_t helpers = std::min(helperThreads(), (count - 1) / kItemsPerHelper);
    if (helpers == 0) {
        for (size_t i = 0; i < count; ++i)
            body(i);
        return;
    }
    auto run = std::make_shared<Run>(count);
    for (size_t h = 0; h < helpers; ++h)
        pool().run([run, body = &body] { takeItems(*run, body); });
    takeItems(*run, &body);
    std::unique_lock lock(run->mutex);
    run->finished.wait(lock, [&] { return run->done == run->count; });
    if (run->error) std::rethrow_exception(run->error);
}

} // namespace quaymark
