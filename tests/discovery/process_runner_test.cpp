#include "discovery/process_runner.h"
#include "discovery/process_runner_env.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <unistd.h>

namespace quaymark {

namespace {

std::string sh(const std::string& script, double timeout = 60, bool mergeStderr = false) {
    return runCommand("/bin/sh", {"-c", script}, mergeStderr, timeout);
}

} // namespace

TEST(RunCommand, OutputOfProgramsThatFailOrCannotStart) {
    EXPECT_EQ(runCommand("/nonexistent/tool", {"x"}, false, 600), "");
    EXPECT_EQ(runCommand("/etc/hostname", {}, false, 600), ""); // not executable
    EXPECT_EQ(sh("echo out; echo err >&2; exit 3"), "out\n");
    EXPECT_EQ(sh("echo out; echo err >&2; exit 3", 60, true), "out\nerr\n");
    // Arguments reach the program as they are; no shell reads them.
    EXPECT_EQ(runCommand("/bin/echo", {"$HOME", "a b", "'q'"}, false, 60), "$HOME a b 'q'\n");
}

TEST(RunCommand, DecodesUtf8ReplacingBadBytes) {
    EXPECT_EQ(sh(R"(printf 'caf\303\251 \377 \303( \340\200\200!')"),
              "caf\u00e9 \uFFFD \uFFFD( \uFFFD\uFFFD\uFFFD!");
}

TEST(RunCommand, TimeOutKeepsWhatWasPrinted) {
    EXPECT_EQ(sh("echo before; sleep 10; echo after", 0.3), "before\n");
    // SIGTERM ignored by the program and its child: SIGKILL after the grace ends them.
    EXPECT_EQ(sh("trap '' TERM; echo stubborn; sleep 30; echo never", 0.3), "stubborn\n");
}

TEST(RunCommand, DescendantHoldingThePipeDoesNotHoldTheCaller) {
    // The shell exits at once; the sleep it leaves behind keeps the pipe open for minutes. A
    // runner that waited for end of file would run into the test's own time-out.
    const std::string out = sh("sleep 300 & echo $!", 600);
    const pid_t grandchild = std::atoi(out.c_str());
    ASSERT_GT(grandchild, 1) << out;
    ::kill(grandchild, SIGKILL);
}

TEST(RunCommand, ChildSeesCallersEnvironmentNullInputAndNoStrayDescriptors) {
    ::setenv("QUAYMARK_RUNNER_TEST", "inherited", 1);
    EXPECT_EQ(sh("echo $QUAYMARK_RUNNER_TEST; cat; echo done"), "inherited\ndone\n");
    EXPECT_EQ(runCommandWithEnvironment("/bin/sh", {"-c", "echo $LC_ALL $QUAYMARK_RUNNER_TEST"}, false, 60,
                                        {{"LC_ALL", "C.UTF-8"}, {"QUAYMARK_RUNNER_TEST", "replaced"}}),
              "C.UTF-8 replaced\n");
    ::unsetenv("QUAYMARK_RUNNER_TEST");

    const int stray = ::open("/dev/null", O_RDONLY); // no close-on-exec
    ASSERT_GE(stray, 0);
    ASSERT_EQ(::dup2(stray, 77), 77);
    const std::string fds = runCommand("/bin/ls", {"/proc/self/fd"}, false, 60);
    ::close(77);
    ::close(stray);
    EXPECT_NE(fds.find("0\n1\n2\n"), std::string::npos) << fds;
    EXPECT_EQ(fds.find("77"), std::string::npos) << fds;
}

TEST(RunCommandDeathTest, WorksInAProcessWithoutStandardStreams) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // As a desktop app may be started: descriptors 0 to 2 closed, so the pipe would take them.
    EXPECT_EXIT(
        {
            ::close(0);
            ::close(1);
            ::close(2);
            std::exit(runCommand("/bin/echo", {"hi"}, false, 60) == "hi\n" ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(RunCommand, ManyThreadsAtOnceEachGetTheirOwnOutput) {
    std::vector<std::future<std::string>> runs;
    for (int i = 0; i < 16; ++i)
        runs.push_back(
            std::async(std::launch::async, [i] { return sh("sleep 0.05; echo " + std::to_string(i)); }));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(runs[i].get(), std::to_string(i) + "\n");
}

} // namespace quaymark
