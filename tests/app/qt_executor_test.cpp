#include "async/background.h"
#include "async/sleep.h"
#include "async/task.h"
#include "platform/linux/qt_executor.h"
#include "platform/linux/quit_signals.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

using namespace quaymark;
using namespace std::chrono_literals;

namespace {

struct Steps {
    bool backgroundOffMain = false;
    bool cancelledSleep = false;
    bool done = false;
};

Task<void> steps(Executor* ex, Steps* out) {
    bool onMain = co_await background([ex] { return ex->isMainThread(); });
    out->backgroundOffMain = !onMain && ex->isMainThread();
    co_await sleepFor(1ms);
    out->done = true;
    QCoreApplication::quit();
}

Task<void> longSleep(Steps* out) {
    bool slept = co_await sleepFor(1h);
    out->cancelledSleep = !slept;
}

int argc = 1;
char name[] = "test";
char* argv[] = {name, nullptr};

} // namespace

TEST(QtExecutor, RunsTasksOnTheEventLoopAndBlockingWorkOffIt) {
    QCoreApplication app(argc, argv);
    Steps result;
    {
        QtExecutor ex;
        auto sleeper = spawn(ex, longSleep(&result));
        QTimer::singleShot(0, [&] { sleeper.cancel(); });
        spawn(ex, steps(&ex, &result));
        bool cancelledTimerFired = false;
        ex.cancelTimer(ex.postAfter(0ms, [&] { cancelledTimerFired = true; }));
        QCoreApplication::exec();
        EXPECT_FALSE(cancelledTimerFired);
        EXPECT_TRUE(sleeper.isDone());
    }
    EXPECT_TRUE(result.done);
    EXPECT_TRUE(result.backgroundOffMain);
    EXPECT_TRUE(result.cancelledSleep);
}

TEST(QuitSignals, TurnEachSignalIntoACallOnTheEventLoop) {
    QCoreApplication app(argc, argv);
    std::vector<int> seen;
    {
        QuitSignals handlers([&](int sig) {
            seen.push_back(sig);
            if (seen.size() == 3) QCoreApplication::quit();
        });
        QTimer::singleShot(0, [] {
            raise(SIGTERM);
            raise(SIGINT);
            raise(SIGHUP);
        });
        QCoreApplication::exec();
    }
    EXPECT_EQ(seen, (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));
}
