#include "async/thread_pool.h"

#include <gtest/gtest.h>

#include <future>

using namespace quaymark;

// A job blocked on a second job would wait for ever on a pool that queues behind busy threads.
TEST(ThreadPool, BlockedJobDoesNotHoldUpTheNext) {
    std::promise<void> second;
    std::promise<void> firstDone;
    {
        ThreadPool pool(4);
        pool.run([&] {
            second.get_future().wait();
            firstDone.set_value();
        });
        pool.run([&] { second.set_value(); });
        firstDone.get_future().wait();
    }
    SUCCEED();
}
