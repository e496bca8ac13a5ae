#pragma once

#include "async/task.h"

#include <memory>
#include <utility>

namespace quaymark {

namespace detail {
template <class Owner, class Start> Task<void> runHolding(std::shared_ptr<Owner> owner, Start start) {
    Task<void> task = start(*owner);
    co_await std::move(task);
}
} // namespace detail

// Starts one of owner's operations as a main-thread task of its own that keeps owner alive until
// the operation ends: spawnHolding(executor, store, [=](PortStore& s) { return s.relaunch(a, c); }).
template <class Owner, class Start>
TaskHandle spawnHolding(Executor& executor, std::shared_ptr<Owner> owner, Start start) {
    return spawn(executor, detail::runHolding<Owner, Start>(std::move(owner), std::move(start)));
}

} // namespace quaymark
