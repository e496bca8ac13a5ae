#pragma once

#include "async/executor.h"

#include <functional>
#include <memory>
#include <mutex>

namespace quaymark {

// Lets threads of our own (a started command's waiter) hand work to the main thread for as long
// as the gate's owner lives; afterwards their posts are dropped instead of reaching an executor
// that may be gone.
class MainThreadGate {
  public:
    using Poster = std::function<void(std::function<void()>)>;

    MainThreadGate() : state_(std::make_shared<State>()) {}
    ~MainThreadGate() { close(); }
    MainThreadGate(const MainThreadGate&) = delete;
    MainThreadGate& operator=(const MainThreadGate&) = delete;

    // Callable from any thread, any time: runs the work on the executor's main thread while the
    // gate is open.
    Poster poster(Executor& executor) {
        auto state = state_;
        {
            std::lock_guard lock(state->mutex);
            if (!state->closed) state->executor = &executor;
        }
        return [state](std::function<void()> work) {
            std::lock_guard lock(state->mutex);
            if (state->executor) state->executor->post(std::move(work));
        };
    }

    void close() {
        std::lock_guard lock(state_->mutex);
        state_->executor = nullptr;
        state_->closed = true;
    }

  private:
    struct State {
        std::mutex mutex;
        Executor* executor = nullptr;
        bool closed = false;
    };
    std::shared_ptr<State> state_;
};

} // namespace quaymark
