#include "discovery/process_arguments.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

#include <atomic>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
namespace PA = quaymark::ProcessArguments;
using quaymark::test::readFile;

namespace {

// When this test program is started as the "app" of LaunchedCommandOutlivesTheApp, it launches
// a command, writes its PID to the file named here and quits before any test runs.
[[maybe_unused]] const bool kStartedAsApp = [] {
    const char* pidFile = std::getenv("QM_TEST_STARTER_PID_FILE");
    if (!pidFile) return false;
    try {
        const PA::LaunchedProcess process =
            PA::launchCapturingLogs("sleep 30", "/", std::nullopt, std::nullopt, {});
        std::ofstream(pidFile) << process.pid();
    } catch (...) {
    }
    _exit(0);
}();

struct Calls {
    std::atomic<int> count{0};
    std::atomic<int32_t> status{-1};
    std::function<void(int32_t)> callback() {
        return [this](int32_t s) {
            status = s;
            ++count;
        };
    }
};

class CapturedLaunch : public testing::TestWithParam<std::string> {
  protected:
    PA::LaunchedProcess
    launch(const std::string& command, const std::optional<std::string>& execLine = std::nullopt,
           const std::optional<std::map<std::string, std::string>>& environment = std::nullopt,
           std::function<void(int32_t)> onFailure = {}) {
        return PA::launchCapturingLogs(command, project.path().string(), execLine, environment,
                                       std::move(onFailure), GetParam());
    }
    std::string logOf(const std::string& command) {
        return readFile(PA::logFileURL(project.path().string(), command));
    }
    void runToEnd(const std::string& command) { launch(command).waitUntilExit(); }

    quaymark::test::TempHome home;
    quaymark::test::TempDir project;
};

TEST_P(CapturedLaunch, OutputAndErrorsShareOneLogWithNothingFromTheShell) {
    const std::string command = "sh -c 'pwd; echo err >&2; echo out'";
    runToEnd(command);
    EXPECT_EQ(logOf(command), project.path().string() + "\nerr\nout\n");
}

TEST_P(CapturedLaunch, EachLaunchEmptiesTheLogNamedAfterTheCommand) {
    runToEnd("echo a long first run");
    runToEnd("echo a long first run");
    EXPECT_EQ(logOf("echo a long first run"), "a long first run\n");

    // With an exec line the line runs, and the log still belongs to the command.
    launch("echo a long first run", "echo second").waitUntilExit();
    EXPECT_EQ(logOf("echo a long first run"), "second\n");
}

TEST_P(CapturedLaunch, GivenEnvironmentLosesTheShellKeys) {
    const std::map<std::string, std::string> env = {{"HOME", home.path().string()},
                                                    {"PATH", "/usr/bin:/bin"},
                                                    {"QM_KEPT", "kept value"},
                                                    {"QM_EMPTY", ""},
                                                    {"PWD", "/qm-marker"},
                                                    {"OLDPWD", "/qm-marker"},
                                                    {"SHLVL", "41"},
                                                    {"PS1", "qm-marker"},
                                                    {"_", "qm-marker"},
                                                    // Another process's channel to its parent.
                                                    {"NODE_CHANNEL_FD", "qm-marker"},
                                                    {"NODE_CHANNEL_SERIALIZATION_MODE", "qm-marker"},
                                                    {"WATCH_REPORT_DEPENDENCIES", "qm-marker"}};
    launch("env", std::nullopt, env).waitUntilExit();
    const std::string log = "\n" + logOf("env");
    EXPECT_NE(log.find("\nQM_KEPT=kept value\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\nQM_EMPTY=\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("qm-marker"), std::string::npos) << log;
    EXPECT_EQ(log.find("SHLVL=4"), std::string::npos) << log;

    // Without one, the app's own environment is inherited, but for a channel of its own.
    setenv("QM_INHERITED", "from the app", 1);
    setenv("NODE_CHANNEL_FD", "3", 1);
    launch("env").waitUntilExit();
    unsetenv("QM_INHERITED");
    unsetenv("NODE_CHANNEL_FD");
    const std::string inherited = "\n" + logOf("env");
    EXPECT_NE(inherited.find("\nQM_INHERITED=from the app\n"), std::string::npos) << inherited;
    EXPECT_EQ(inherited.find("NODE_CHANNEL_FD"), std::string::npos) << inherited;
}

// A saved command carries the variables it ran with before its words; "exec" takes only the rest.
TEST_P(CapturedLaunch, LeadingVariablesReachTheCommand) {
    const std::string command = "PORT=28040 GREETING='it'\\''s here' sh -c 'echo \"$PORT $GREETING\"'";
    const PA::LaunchedProcess process = launch(command);
    process.waitUntilExit();
    EXPECT_EQ(logOf(command), "28040 it's here\n");
}

struct ExitCase {
    std::string command;
    int calls;
    int32_t status;
};

TEST_P(CapturedLaunch, OnlyAFailedExitCallsBackOnce) {
    const ExitCase cases[] = {
        {"sh -c 'echo bye; exit 1'", 1, 1},
        {"sh -c 'exit 0'", 0, -1},
        {"qm-no-such-command --flag", 1, 127},
    };
    for (const auto& c : cases) {
        Calls calls;
        launch(c.command, std::nullopt, std::nullopt, calls.callback()).waitUntilExit();
        EXPECT_EQ(calls.count, c.calls) << c.command;
        EXPECT_EQ(calls.status, c.status) << c.command;
    }
    // The shell's own complaint is in the log, for the diagnosis.
    EXPECT_NE(logOf("qm-no-such-command --flag").find("qm-no-such-command"), std::string::npos);

    Calls killed;
    const PA::LaunchedProcess process = launch("sleep 30", std::nullopt, std::nullopt, killed.callback());
    EXPECT_TRUE(process.isRunning());
    kill(process.pid(), SIGKILL);
    process.waitUntilExit();
    EXPECT_FALSE(process.isRunning());
    EXPECT_EQ(killed.count, 0);
}

TEST_P(CapturedLaunch, RunsInItsOwnSession) {
    const PA::LaunchedProcess process = launch("sleep 30");
    EXPECT_EQ(getsid(process.pid()), process.pid());
    EXPECT_NE(getsid(process.pid()), getsid(0));
    kill(process.pid(), SIGKILL);
    process.waitUntilExit();
}

INSTANTIATE_TEST_SUITE_P(Shells, CapturedLaunch, testing::Values("/bin/zsh", "/bin/bash"),
                         [](const auto& info) { return fs::path(info.param).filename().string(); });

// The user's own shell reads the start-up files that set up their PATH: zsh only where it is
// theirs, not because it is installed; a shell that cannot run "exec …" gives way to bash, or sh.
TEST(CapturedLaunchShell, TheUsersOwnPosixShellElseBashElseSh) {
    const struct {
        std::string user;
        bool bash;
        std::string chosen;
    } cases[] = {
        {"/bin/bash", true, "/bin/bash"},
        {"/usr/local/bin/zsh", true, "/usr/local/bin/zsh"},
        {"/usr/bin/dash", true, "/usr/bin/dash"},
        {"/bin/sh", false, "/bin/sh"},
        {"/usr/bin/ksh", true, "/usr/bin/ksh"},
        {"/usr/bin/fish", true, "/bin/bash"},
        {"/bin/tcsh", false, "/bin/sh"},
        {"", true, "/bin/bash"},
        {"", false, "/bin/sh"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PA::chooseLoginShell(c.user, c.bash), c.chosen) << c.user << " " << c.bash;
}

TEST(CapturedLaunchShell, LaunchedCommandOutlivesTheApp) {
    quaymark::test::TempHome home;
    const fs::path pidFile = home.path() / "pid";
    const pid_t app = quaymark::test::spawnChild(
        "/proc/self/exe", {"app"},
        quaymark::test::currentEnvironment({"QM_TEST_STARTER_PID_FILE=" + pidFile.string()}));
    const int status = quaymark::test::waitChild(app);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const pid_t command = std::stoi(readFile(pidFile));
    EXPECT_EQ(kill(command, 0), 0) << "the command ended with the app";
    EXPECT_EQ(getsid(command), command);
    // The root folder's log lands in the logs folder.
    EXPECT_TRUE(fs::exists(PA::logsDirectory() / "-sleep-30.log"));
    kill(command, SIGKILL);
}

struct FailureCase {
    const char* name;
    std::function<void(const quaymark::test::TempHome&, const fs::path&)> arrange;
    std::string cwd;
    std::optional<std::string> shell;
};

TEST(CapturedLaunchShell, FailuresThrowAndStartNothing) {
    const FailureCase cases[] = {
        {"log folder cannot be made",
         [](const auto& home, const auto&) {
             std::ofstream(home.path() / "file") << "x";
             setenv("XDG_STATE_HOME", (home.path() / "file").c_str(), 1);
         },
         "", std::nullopt},
        {"FIFO in the log's place",
         [](const auto&, const auto& log) {
             fs::create_directories(log.parent_path());
             mkfifo(log.c_str(), 0600);
         },
         "", std::nullopt},
        {"shell missing", [](const auto&, const auto&) {}, "", "/nonexistent/zsh"},
        {"folder missing", [](const auto&, const auto&) {}, "/nonexistent/folder", std::nullopt},
    };
    for (const auto& c : cases) {
        quaymark::test::TempHome home;
        const std::string cwd = c.cwd.empty() ? home.path().string() : c.cwd;
        c.arrange(home, PA::logFileURL(cwd, "echo started"));
        Calls calls;
        EXPECT_THROW(PA::launchCapturingLogs("echo started", cwd, std::nullopt, std::nullopt,
                                             calls.callback(), c.shell),
                     std::system_error)
            << c.name;
        EXPECT_EQ(calls.count, 0);
    }
}

} // namespace
