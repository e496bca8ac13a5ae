#include "async/task.h"

#include <cstdio>

namespace quaymark {

struct TaskRoots {
    static void add(Executor& ex, std::shared_ptr<detail::RootState> root) {
        ex.roots_.insert(std::move(root));
    }
    static void remove(Executor& ex, const std::shared_ptr<detail::RootState>& root) {
        ex.roots_.erase(root);
    }
};

namespace detail {

void finishRoot(std::coroutine_handle<> frame, PromiseBase& promise) noexcept {
    auto root = std::move(promise.root);
    std::exception_ptr error = promise.exception;
    Executor* ex = promise.context.executor;
    root->handle = nullptr;
    if (ex) TaskRoots::remove(*ex, root);
    frame.destroy();
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "quaymark: a task ended with an exception: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "quaymark: a task ended with an exception\n");
        }
        std::terminate();
    }
}

} // namespace detail

TaskHandle spawn(Executor& executor, Task<void> task) {
    auto h = task.release();
    auto root = std::make_shared<detail::RootState>();
    root->handle = h;
    root->cancel = std::make_shared<detail::CancelState>();
    auto& promise = h.promise();
    promise.root = root;
    promise.context.executor = &executor;
    promise.context.cancel = root->cancel;
    TaskRoots::add(executor, root);
    std::weak_ptr<detail::RootState> weak = root;
    executor.post([weak] {
        auto r = weak.lock();
        if (!r || !r->handle || r->started) return;
        r->started = true;
        r->handle.resume();
    });
    return TaskHandle(root);
}

} // namespace quaymark
