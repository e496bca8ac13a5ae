#include "os/process_signals.h"

#include "support/child_process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace quaymark {
namespace {

TEST(PidfdSignals, SignalsReachTheHeldProcessOnly) {
    PidfdSignals signals;
    const pid_t child = test::spawnChild("/bin/sleep", {"sleep", "30"}, test::currentEnvironment());
    auto held = signals.hold(child);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->pid(), child);
    EXPECT_EQ(held->parentPID(), getpid());
    EXPECT_EQ(held->send(0), 0);
    EXPECT_EQ(held->send(SIGTERM), 0);
    const int status = test::waitChild(child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);

    // Reaped: the hold now answers that it is gone, whatever runs under the PID later.
    EXPECT_EQ(held->send(0), ESRCH);
    EXPECT_EQ(held->send(SIGTERM), ESRCH);
    EXPECT_EQ(held->parentPID(), std::nullopt);
    EXPECT_EQ(signals.hold(child), nullptr);
}

// An exited child that nobody collected still answers signals, but has ended.
TEST(PidfdSignals, WaitForExitCountsAnUncollectedChildAsEnded) {
    PidfdSignals signals;
    const pid_t child = test::spawnChild("/bin/sleep", {"sleep", "30"}, test::currentEnvironment());
    auto held = signals.hold(child);
    ASSERT_TRUE(held);
    EXPECT_FALSE(held->waitForExit(std::chrono::milliseconds(0)));
    ASSERT_EQ(held->send(SIGTERM), 0);
    EXPECT_TRUE(held->waitForExit(std::chrono::seconds(30)));
    EXPECT_EQ(held->send(0), 0) << "not collected yet";
    test::waitChild(child);
}

TEST(PidfdSignals, PIDsOfOneAndBelowAreNeverSignalled) {
    PidfdSignals signals;
    for (int32_t pid : {1, 0, -1}) {
        auto held = signals.hold(pid);
        ASSERT_TRUE(held) << pid;
        EXPECT_EQ(held->send(SIGTERM), EPERM) << pid;
        EXPECT_EQ(held->send(0), EPERM) << pid;
    }
}

} // namespace
} // namespace quaymark
