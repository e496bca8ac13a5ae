#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

// Many small independent blocking reads (a walk of the process file system) spread over the
// machine's cores: the calling thread and a shared ThreadPool of one thread fewer than the cores.
namespace quaymark {

// Calls body(i) once for each i in [0, count), on the calling thread and the pool's, and returns
// once every call has returned. The calls may run in any order and at the same time. The caller
// takes items too, so a call from a pool thread (or with the pool busy) still finishes. The first
// exception a call throws is thrown again here, after the others have run.
void parallelFor(size_t count, const std::function<void(size_t)>& body);

// fn applied to each item, results in the items' order.
template <class In, class F> auto parallelMap(const std::vector<In>& items, F fn) {
    using Out = std::decay_t<std::invoke_result_t<F&, const In&>>;
    std::vector<Out> out(items.size());
    parallelFor(items.size(), [&](size_t i) { out[i] = fn(items[i]); });
    return out;
}

} // namespace quaymark
