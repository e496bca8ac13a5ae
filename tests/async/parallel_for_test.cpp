#include "async/parallel_for.h"

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace quaymark;

// Every item once, the results in the items' order whichever thread read them; work spread over
// more than the calling thread where there is enough of it.
TEST(ParallelFor, EachItemOnceInOrder) {
    for (const size_t count : {size_t{0}, size_t{1}, size_t{17}, size_t{5000}}) {
        std::vector<int> items(count);
        std::iota(items.begin(), items.end(), 0);
        std::vector<std::atomic<int>> calls(count);
        const auto out = parallelMap(items, [&](int i) {
            ++calls[static_cast<size_t>(i)];
            return i * 2;
        });
        ASSERT_EQ(out.size(), count);
        for (size_t i = 0; i < count; ++i) {
            EXPECT_EQ(out[i], static_cast<int>(i) * 2);
            EXPECT_EQ(calls[i].load(), 1) << i;
        }
    }
    if (std::thread::hardware_concurrency() < 2) return;
    std::mutex mutex;
    std::set<std::thread::id> threads;
    parallelFor(4000, [&](size_t) {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        const std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
    });
    EXPECT_GT(threads.size(), 1u);
}

// A call from inside a call (a scan run from the pool) finishes; an item that throws is reported
// to the caller once every other item has run.
TEST(ParallelFor, NestedCallsFinishAndErrorsReachTheCaller) {
    std::atomic<int> inner{0};
    parallelFor(64, [&](size_t) { parallelFor(64, [&](size_t) { ++inner; }); });
    EXPECT_EQ(inner.load(), 64 * 64);

    std::atomic<int> ran{0};
    EXPECT_THROW(parallelFor(500,
                             [&](size_t i) {
                                 ++ran;
                                 if (i == 250) throw std::runtime_error("unreadable");
                             }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 500);
}
