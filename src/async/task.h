#pragma once

// Coroutines for the app's asynchronous steps. A Task starts when it is awaited (or handed to
// spawn) and always resumes on the main thread. Coroutine parameters are taken by value, and each
// co_await stands in a statement of its own.

#include "async/executor.h"

#include <cassert>
#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace quaymark {

namespace detail {
struct KeptAliveByTasksTag {};
} // namespace detail

// Base of an object whose member coroutines keep it alive until they end: calling one takes a
// strong reference that the coroutine's frame holds, so no coroutine copies shared_from_this()
// itself and a started operation never outlives its object. Such an object lives in a
// shared_ptr, and its constructor calls none of its coroutines.
template <class Self>
class KeptAliveByTasks : public detail::KeptAliveByTasksTag, public std::enable_shared_from_this<Self> {};

namespace detail {

// Shared by a spawned task and every task it awaits; cancelling wakes the one wait in progress.
struct CancelState {
    bool cancelled = false;

    uint64_t setWake(std::function<void()> wake) {
        waitId_ = ++lastId_;
        wake_ = std::move(wake);
        return waitId_;
    }
    void clearWake(uint64_t id) {
        if (waitId_ != id) return;
        waitId_ = 0;
        wake_ = nullptr;
    }
    void cancel() {
        if (cancelled) return;
        cancelled = true;
        auto wake = std::move(wake_);
        wake_ = nullptr;
        waitId_ = 0;
        if (wake) wake();
    }

  private:
    uint64_t lastId_ = 0;
    uint64_t waitId_ = 0;
    std::function<void()> wake_;
};

struct TaskContext {
    Executor* executor = nullptr;
    std::shared_ptr<CancelState> cancel;
};

// A lambda's closure type is still incomplete inside its own body, hence the size test first.
template <class T>
concept KeptAlive = (sizeof(T) > 0) && std::derived_from<T, KeptAliveByTasksTag>;

struct PromiseBase;
// Ends a spawned task: forgets it and destroys its frame.
void finishRoot(std::coroutine_handle<> frame, PromiseBase& promise) noexcept;

struct PromiseBase {
    PromiseBase() = default;
    // A member coroutine of a KeptAliveByTasks object: the frame holds the object.
    template <class Owner, class... Args>
    requires KeptAlive<std::remove_cvref_t<Owner>>
    explicit PromiseBase(Owner& owner, Args&...) : owner(owner.shared_from_this()) {}

    std::shared_ptr<const void> owner; // released with the frame
    TaskContext context;
    std::coroutine_handle<> continuation;
    std::exception_ptr exception;
    std::shared_ptr<RootState> root; // set for spawned tasks

    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P> std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            PromiseBase& p = h.promise();
            if (p.root) {
                finishRoot(h, p);
                return std::noop_coroutine();
            }
            if (p.continuation) return p.continuation;
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { exception = std::current_exception(); }
};

template <class T> struct TaskPromise : PromiseBase {
    using PromiseBase::PromiseBase;
    std::optional<T> value;
    template <class U> void return_value(U&& v) { value.emplace(std::forward<U>(v)); }
    T take() {
        if (exception) std::rethrow_exception(exception);
        return std::move(*value);
    }
};

template <> struct TaskPromise<void> : PromiseBase {
    using PromiseBase::PromiseBase;
    void return_void() {}
    void take() {
        if (exception) std::rethrow_exception(exception);
    }
};

} // namespace detail

template <class T = void> class [[nodiscard]] Task {
  public:
    struct promise_type : detail::TaskPromise<T> {
        using detail::TaskPromise<T>::TaskPromise;
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task(Task&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            reset();
            h_ = std::exchange(other.h_, nullptr);
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    struct Awaiter {
        Handle h;
        bool await_ready() const noexcept { return false; }
        template <class P> std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
            h.promise().continuation = parent;
            h.promise().context = parent.promise().context;
            return h;
        }
        T await_resume() { return h.promise().take(); }
    };

    // Awaiting runs the task to its end in the caller's context (executor and cancellation).
    Awaiter operator co_await() && noexcept {
        assert(h_);
        return Awaiter{h_};
    }

    // Hands the frame over to its new owner (spawn).
    Handle release() noexcept { return std::exchange(h_, nullptr); }

  private:
    explicit Task(Handle h) : h_(h) {}
    void reset() {
        if (h_) h_.destroy();
        h_ = nullptr;
    }
    Handle h_;
};

// A started task seen from outside: it can be cancelled and asked whether it ended. Holding it
// does not keep the task alive; dropping it does not stop the task.
class TaskHandle {
  public:
    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<detail::RootState> root) : root_(std::move(root)) {}

    // Marks the task cancelled and wakes a cancellable wait in progress. Main thread only.
    void cancel() {
        if (root_ && root_->cancel) root_->cancel->cancel();
    }
    bool isDone() const { return !root_ || !root_->handle; }
    bool isCancelled() const { return root_ && root_->cancel && root_->cancel->cancelled; }

  private:
    std::shared_ptr<detail::RootState> root_;
};

// Starts the task on a later turn of the main thread; it runs until it ends, or until the
// executor is destroyed. An exception that leaves a spawned task ends the process.
TaskHandle spawn(Executor& executor, Task<void> task);

namespace detail {
template <class T, class F> Task<void> deliverResult(Task<T> task, F receive) {
    if constexpr (std::is_void_v<T>) {
        co_await std::move(task);
        receive();
    } else {
        T value = co_await std::move(task);
        receive(std::move(value));
    }
}
} // namespace detail

// Starts the task and hands its result to receive, on the main thread.
template <class T, class F> TaskHandle spawn(Executor& executor, Task<T> task, F receive) {
    return spawn(executor, detail::deliverResult<T, F>(std::move(task), std::move(receive)));
}

namespace detail {
struct CancelledQuery {
    bool cancelled = false;
    bool await_ready() const noexcept { return false; }
    template <class P> bool await_suspend(std::coroutine_handle<P> h) noexcept {
        auto& cancel = h.promise().context.cancel;
        cancelled = cancel && cancel->cancelled;
        return false;
    }
    bool await_resume() const noexcept { return cancelled; }
};

struct ExecutorQuery {
    Executor* executor = nullptr;
    bool await_ready() const noexcept { return false; }
    template <class P> bool await_suspend(std::coroutine_handle<P> h) noexcept {
        executor = h.promise().context.executor;
        return false;
    }
    Executor& await_resume() const noexcept { return *executor; }
};
} // namespace detail

// `bool c = co_await isCancelled();`: whether the spawned task this step belongs to was cancelled.
inline detail::CancelledQuery isCancelled() {
    return {};
}

// `Executor& ex = co_await currentExecutor();`: the executor the task runs on.
inline detail::ExecutorQuery currentExecutor() {
    return {};
}

} // namespace quaymark
