#include "discovery/process_runner.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <unistd.h>

namespace quaymark {

using namespace std::chrono_literals;

namespace {

// A time-out that a script's first line comes well before, however busy the machine is.
constexpr auto kPrintsFirst = 10s;

RunResult sh(const std::string& script, RunOptions options = {.timeout = 60s}) {
    return runCommand("/bin/sh", {"-c", script}, options);
}

} // namespace

TEST(RunCommand, SaysHowTheRunEnded) {
    const struct {
        const char* name;
        std::string executable;
        std::vector<std::string> arguments;
        RunOptions options;
        RunEnd end;
        int status;
        std::string output;
    } cases[] = {
        {"missing program", "/nonexistent/tool", {"x"}, {}, RunEnd::couldNotStart, 0, ""},
        {"not executable", "/etc/hostname", {}, {}, RunEnd::couldNotStart, 0, ""},
        {"printed nothing", "/bin/true", {}, {}, RunEnd::exited, 0, ""},
        {"non-zero exit",
         "/bin/sh",
         {"-c", "echo out; echo err >&2; exit 3"},
         {},
         RunEnd::exited,
         3,
         "out\n"},
        {"error output merged",
         "/bin/sh",
         {"-c", "echo out; echo err >&2; exit 3"},
         {.mergeStderr = true},
         RunEnd::exited,
         3,
         "out\nerr\n"},
        {"signal", "/bin/sh", {"-c", "echo out; kill -KILL $$"}, {}, RunEnd::signalled, SIGKILL, "out\n"},
        // What came before the time-out is kept. The limit leaves the shell ample time to print
        // first, even on a loaded machine.
        {"time-out",
         "/bin/sh",
         {"-c", "echo before; sleep 60; echo after"},
         {.timeout = kPrintsFirst},
         RunEnd::timedOut,
         0,
         "before\n"},
        // SIGTERM ignored by the program and its child: SIGKILL after the grace ends them.
        {"time-out, SIGTERM ignored",
         "/bin/sh",
         {"-c", "trap '' TERM; echo stubborn; sleep 60; echo never"},
         {.timeout = kPrintsFirst},
         RunEnd::timedOut,
         0,
         "stubborn\n"},
        // Arguments reach the program as they are; no shell reads them.
        {"arguments as given",
         "/bin/echo",
         {"$HOME", "a b", "'q'"},
         {},
         RunEnd::exited,
         0,
         "$HOME a b 'q'\n"},
        {"output at the limit",
         "/bin/printf",
         {"0123456789"},
         {.outputLimit = 10},
         RunEnd::exited,
         0,
         "0123456789"},
        {"output past the limit",
         "/bin/printf",
         {"0123456789+"},
         {.outputLimit = 10},
         RunEnd::outputLimit,
         0,
         "0123456789"},
    };
    for (const auto& c : cases) {
        const RunResult run = runCommand(c.executable, c.arguments, c.options);
        EXPECT_EQ(run.end, c.end) << c.name;
        EXPECT_EQ(run.status, c.status) << c.name;
        EXPECT_EQ(run.output, c.output) << c.name;
        EXPECT_EQ(run.succeeded(), c.end == RunEnd::exited && c.status == 0) << c.name;
    }
}

TEST(RunCommand, ToolThatFloodsIsStoppedAtTheLimit) {
    // Far less time than the time-out: the limit, not the clock, ends these runs. The second
    // flood ignores SIGTERM and the closed pipe alike, so only SIGKILL to its group stops it.
    for (const std::string script :
         {"yes", "trap '' TERM PIPE; (while :; do echo flood; done) 2>/dev/null"}) {
        const RunResult run = sh(script, {.timeout = 600s, .outputLimit = 1 << 20});
        EXPECT_EQ(run.end, RunEnd::outputLimit) << script;
        EXPECT_EQ(run.output.size(), size_t{1} << 20) << script;
        EXPECT_EQ(outputText(run), "") << script;
    }
}

TEST(RunCommand, OutputTextIsWhatWasPrintedUnlessTheLimitCutItOff) {
    EXPECT_EQ(outputText(sh("echo partial; exit 1")), "partial\n");
    EXPECT_EQ(outputText(sh("echo before; sleep 60", {.timeout = kPrintsFirst})), "before\n");
    EXPECT_EQ(outputText(sh("echo 0123456789", {.outputLimit = 5})), "");
}

TEST(RunCommand, DecodesUtf8ReplacingBadBytes) {
    EXPECT_EQ(sh(R"(printf 'caf\303\251 \377 \303( \340\200\200!')").output,
              "caf\u00e9 \uFFFD \uFFFD( \uFFFD\uFFFD\uFFFD!");
}

TEST(RunCommand, DescendantHoldingThePipeDoesNotHoldTheCaller) {
    // The shell exits at once; the sleep it leaves behind keeps the pipe open for minutes. A
    // runner that waited for end of file would run into the test's own time-out.
    const std::string out = sh("sleep 300 & echo $!", {.timeout = 600s}).output;
    const pid_t grandchild = std::atoi(out.c_str());
    ASSERT_GT(grandchild, 1) << out;
    ::kill(grandchild, SIGKILL);
}

TEST(RunCommand, ChildSeesCallersEnvironmentNullInputAndNoStrayDescriptors) {
    ::setenv("QUAYMARK_RUNNER_TEST", "inherited", 1);
    EXPECT_EQ(sh("echo $QUAYMARK_RUNNER_TEST; cat; echo done").output, "inherited\ndone\n");
    EXPECT_EQ(sh("echo $LC_ALL $QUAYMARK_RUNNER_TEST",
                 {.environment = {{"LC_ALL", "C.UTF-8"}, {"QUAYMARK_RUNNER_TEST", "replaced"}}})
                  .output,
              "C.UTF-8 replaced\n");
    ::unsetenv("QUAYMARK_RUNNER_TEST");

    const int stray = ::open("/dev/null", O_RDONLY); // no close-on-exec
    ASSERT_GE(stray, 0);
    ASSERT_EQ(::dup2(stray, 77), 77);
    const std::string fds = runCommand("/bin/ls", {"/proc/self/fd"}).output;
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
            std::exit(runCommand("/bin/echo", {"hi"}).output == "hi\n" ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(RunCommand, ManyThreadsAtOnceEachGetTheirOwnOutput) {
    std::vector<std::future<std::string>> runs;
    for (int i = 0; i < 16; ++i)
        runs.push_back(std::async(std::launch::async,
                                  [i] { return sh("sleep 0.05; echo " + std::to_string(i)).output; }));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(runs[i].get(), std::to_string(i) + "\n");
}

} // namespace quaymark
