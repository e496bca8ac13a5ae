#include "async/background.h"
#include "async/manual_executor.h"
#include "async/sleep.h"
#include "async/task.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace quaymark;
using namespace std::chrono_literals;

namespace {

Task<int> answer(int x) {
    co_return x * 2;
}

Task<void> record(std::vector<std::string>* log, std::string name) {
    log->push_back(name + " start");
    int v = co_await answer(21);
    log->push_back(name + " " + std::to_string(v));
}

Task<int> failing() {
    throw std::runtime_error("boom");
    co_return 0;
}

Task<std::string> catching() {
    try {
        int v = co_await failing();
        co_return std::to_string(v);
    } catch (const std::runtime_error& e) {
        co_return e.what();
    }
}

Task<void> sleeper(Executor::Duration d, std::vector<std::string>* log, std::string name) {
    bool slept = co_await sleepFor(d);
    log->push_back(name + (slept ? " woke" : " cancelled"));
    bool cancelled = co_await isCancelled();
    if (cancelled) log->push_back(name + " sees cancel");
}

// Counts frames that were destroyed, however they ended.
struct Guard {
    int* count;
    ~Guard() { ++*count; }
};

Task<void> guardedSleep(int* destroyed) {
    Guard g{destroyed};
    co_await sleepFor(1h);
}

Task<int> guardedBackground(int* destroyed) {
    Guard g{destroyed};
    int v = co_await background([] { return 7; });
    co_return v;
}

Task<void> awaitsChild(int* destroyed) {
    Guard g{destroyed};
    int v = co_await guardedBackground(destroyed);
    (void)v;
}

Task<std::vector<int>> inCompletionOrder(Executor* ex) {
    BackgroundGroup<int> group(*ex);
    for (int i = 0; i < 3; ++i)
        group.add([i] { return i; });
    std::vector<int> order;
    while (true) {
        auto r = co_await group.next();
        if (!r) break;
        order.push_back(*r);
    }
    co_return order;
}

} // namespace

TEST(Task, RunsOnLaterTurnsInOrderAndCarriesResults) {
    ManualExecutor ex;
    std::vector<std::string> log;
    spawn(ex, record(&log, "a"));
    spawn(ex, record(&log, "b"));
    EXPECT_TRUE(log.empty()) << "spawn never runs work inline";
    ex.runReady();
    EXPECT_EQ(log, (std::vector<std::string>{"a start", "a 42", "b start", "b 42"}));
    EXPECT_EQ(ex.liveTaskCount(), 0u);

    std::optional<std::string> caught;
    spawn(ex, catching(), [&](std::string s) { caught = s; });
    ex.runReady();
    EXPECT_EQ(caught, "boom");
}

TEST(Task, SleepWakesAtItsVirtualTimeAndCancellationWakesAtOnce) {
    ManualExecutor ex;
    std::vector<std::string> log;
    spawn(ex, sleeper(2s, &log, "short"));
    auto longOne = spawn(ex, sleeper(5s, &log, "long"));
    ex.runReady();
    EXPECT_EQ(ex.nextTimerDelay(), Executor::Duration(2s));
    ex.advance(1999ms);
    EXPECT_TRUE(log.empty());
    ex.advance(1ms);
    EXPECT_EQ(log, (std::vector<std::string>{"short woke"}));

    longOne.cancel();
    EXPECT_FALSE(longOne.isDone()) << "the wake-up runs on a turn of its own";
    ex.runReady();
    EXPECT_EQ(log, (std::vector<std::string>{"short woke", "long cancelled", "long sees cancel"}));
    EXPECT_TRUE(longOne.isDone());
    EXPECT_EQ(ex.timerCount(), 0u) << "the cancelled sleep's timer is gone";

    // A task cancelled before it sleeps does not sleep.
    auto early = spawn(ex, sleeper(1h, &log, "early"));
    early.cancel();
    ex.runReady();
    EXPECT_EQ(log.back(), "early sees cancel");
    EXPECT_TRUE(ex.isIdle());
}

TEST(Task, BackgroundJobsAreHeldAndFinishInTheOrderTheTestChooses) {
    ManualExecutor ex;
    std::optional<std::vector<int>> order;
    spawn(ex, inCompletionOrder(&ex), [&](std::vector<int> v) { order = v; });
    ex.runReady();
    ASSERT_EQ(ex.heldJobCount(), 3u);
    ex.releaseJob(2); // job 2
    ex.releaseJob(0); // job 0
    ex.runReady();
    EXPECT_FALSE(order);
    ex.releaseJob(0); // job 1
    ex.runReady();
    EXPECT_EQ(order, (std::vector<int>{2, 0, 1}));
}

TEST(Task, BackgroundRunsOffTheMainThreadAndRethrows) {
    ManualExecutor ex;
    std::optional<bool> onMain;
    auto probe = [](Executor* e) -> Task<bool> {
        bool main = co_await background([e] { return e->isMainThread(); });
        co_return main;
    };
    spawn(ex, probe(&ex), [&](bool b) { onMain = b; });
    ex.settle();
    EXPECT_EQ(onMain, false);

    std::optional<std::string> message;
    auto thrower = []() -> Task<std::string> {
        try {
            co_await background([] { throw std::runtime_error("failed in the pool"); });
        } catch (const std::exception& e) {
            co_return e.what();
        }
        co_return "";
    };
    spawn(ex, thrower(), [&](std::string s) { message = s; });
    ex.settle();
    EXPECT_EQ(message, "failed in the pool");
}

TEST(Task, NoFrameOutlivesItsExecutor) {
    int destroyed = 0;
    {
        ManualExecutor ex;
        spawn(ex, guardedSleep(&destroyed));
        spawn(ex, awaitsChild(&destroyed));
        ex.runReady();
        EXPECT_EQ(ex.liveTaskCount(), 2u);
        EXPECT_EQ(ex.heldJobCount(), 1u);
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 3);

    // A job that finishes after its task was torn down resumes nobody.
    {
        ManualExecutor ex;
        int gone = 0;
        auto handle = spawn(ex, awaitsChild(&gone));
        ex.runReady();
        ex.releaseJob(0);
        ex.runReady();
        EXPECT_TRUE(handle.isDone());
        EXPECT_EQ(gone, 2);
    }
}
