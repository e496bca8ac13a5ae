#pragma once

// Blocking work off the main thread: `auto scanning = background(scan); auto ports = co_await scanning;`
// runs the function on the executor's pool and resumes the caller on the main thread with its result.
// Keep the awaiter in a named variable: g++ 12 destroys temporaries inside a co_await twice.

#include "async/task.h"

#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

namespace quaymark {

namespace detail {

template <class T> using StoredResult = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

// Runs fn and keeps its result or its exception.
template <class T, class F>
void runCapturing(F& fn, std::optional<StoredResult<T>>& value, std::exception_ptr& error) {
    try {
        if constexpr (std::is_void_v<T>) {
            fn();
            value.emplace();
        } else {
            value.emplace(fn());
        }
    } catch (...) {
        error = std::current_exception();
    }
}

template <class F> class BackgroundAwaiter {
  public:
    using T = std::invoke_result_t<F&>;

    explicit BackgroundAwaiter(F fn) : fn_(std::move(fn)) {}
    BackgroundAwaiter(const BackgroundAwaiter&) = delete;
    BackgroundAwaiter& operator=(const BackgroundAwaiter&) = delete;
    ~BackgroundAwaiter() {
        if (state_) state_->abandoned = true;
    }

    bool await_ready() const noexcept { return false; }
    template <class P> void await_suspend(std::coroutine_handle<P> h) {
        Executor* ex = h.promise().context.executor;
        state_ = std::make_shared<State>();
        auto state = state_;
        std::coroutine_handle<> resume = h;
        ex->runInBackground([state, ex, resume, fn = std::move(fn_)]() mutable {
            runCapturing<T>(fn, state->value, state->error);
            ex->post([state, resume] {
                if (!state->abandoned) resume.resume();
            });
        });
    }
    T await_resume() {
        if (state_->error) std::rethrow_exception(state_->error);
        if constexpr (!std::is_void_v<T>) return std::move(*state_->value);
    }

  private:
    struct State {
        std::optional<StoredResult<T>> value;
        std::exception_ptr error;
        bool abandoned = false; // read and written on the main thread only
    };
    F fn_;
    std::shared_ptr<State> state_;
};

} // namespace detail

template <class F> detail::BackgroundAwaiter<F> background(F fn) {
    return detail::BackgroundAwaiter<F>(std::move(fn));
}

// Several background jobs awaited in the order they finish:
//   BackgroundGroup<Result> group(executor);
//   group.add([=] { return probe(a); });
//   while (true) { auto r = co_await group.next(); if (!r) break; ... }
// Results of jobs that finish after the group is gone are dropped.
template <class T> class BackgroundGroup {
    static_assert(!std::is_void_v<T>, "a group's jobs return a value");

  public:
    explicit BackgroundGroup(Executor& executor) : executor_(&executor), state_(std::make_shared<State>()) {}
    BackgroundGroup(const BackgroundGroup&) = delete;
    BackgroundGroup& operator=(const BackgroundGroup&) = delete;
    ~BackgroundGroup() { state_->abandoned = true; }

    template <class F> void add(F fn) {
        auto state = state_;
        Executor* ex = executor_;
        ++state->pending;
        ex->runInBackground([state, ex, fn = std::move(fn)]() mutable {
            auto outcome = std::make_shared<Outcome>();
            detail::runCapturing<T>(fn, outcome->value, outcome->error);
            ex->post([state, outcome] {
                if (state->abandoned) return;
                --state->pending;
                state->ready.push_back(std::move(*outcome));
                if (auto waiter = std::exchange(state->waiter, nullptr)) waiter.resume();
            });
        });
    }

    // Jobs added and not yet handed out by next().
    size_t remaining() const { return state_->pending + state_->ready.size(); }

    // The next finished job's result; nothing once every job has been handed out.
    auto next() {
        struct Awaiter {
            std::shared_ptr<State> state;
            bool await_ready() const noexcept { return !state->ready.empty() || state->pending == 0; }
            void await_suspend(std::coroutine_handle<> h) noexcept { state->waiter = h; }
            std::optional<T> await_resume() {
                if (state->ready.empty()) return std::nullopt;
                Outcome outcome = std::move(state->ready.front());
                state->ready.pop_front();
                if (outcome.error) std::rethrow_exception(outcome.error);
                return std::move(*outcome.value);
            }
        };
        return Awaiter{state_};
    }

  private:
    struct Outcome {
        std::optional<T> value;
        std::exception_ptr error;
    };
    struct State {
        size_t pending = 0;
        std::deque<Outcome> ready;
        std::coroutine_handle<> waiter;
        bool abandoned = false;
    };
    Executor* executor_;
    std::shared_ptr<State> state_;
};

} // namespace quaymark
