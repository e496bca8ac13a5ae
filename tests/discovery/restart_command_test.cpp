#include "discovery/proc_command_line.h"
#include "discovery/restart_command.h"
#include "os/proc_root.h"
#include "support/listener_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace quaymark {

namespace {

using namespace std::string_literals;
using Source = RestartCommand::Source;

const std::string kListener = QUAYMARK_OUT_DIR "/test_listener";
const std::string kTitle = "next-server (v16.5.1)";

// The command line a scan records for the process.
std::string recorded(pid_t pid) {
    return commandLineFromProc(readProcFile(pid, "cmdline").value_or(""), "");
}

} // namespace

TEST(RestartCommand, CmdlineReadsBackUnlessATitleWasWrittenOverIt) {
    const struct {
        std::string cmdline;
        std::optional<std::vector<std::string>> arguments;
    } cases[] = {
        {"node\0server.js\0"s, std::vector<std::string>{"node", "server.js"}},
        {"/usr/bin/php\0artisan serve\0"s, std::vector<std::string>{"/usr/bin/php", "artisan serve"}},
        {"next-server (v16.5.1)\0\0\0\0\0"s, std::nullopt},       // the padding a shorter title leaves
        {"nginx: master process /usr/sbin/nginx"s, std::nullopt}, // no final NUL
        {"node\0\0server.js\0"s, std::nullopt},
        {""s, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(argumentsOfCmdline(c.cmdline), c.arguments) << c.cmdline;
}

TEST(RestartCommand, ProgramIsFoundAsTheShellFindsIt) {
    test::TempDir dir;
    const auto bin = dir.write("bin/serve", "#!/bin/sh\n");
    std::filesystem::permissions(bin, std::filesystem::perms::owner_all);
    dir.write("bin/notes", "text\n");
    const std::string folder = dir.path().string();
    const struct {
        std::string program;
        std::string path;
        bool found;
    } cases[] = {
        {"/bin/sh", "", true},
        {"sh", "/nowhere:/bin", true},
        {"serve", folder + "/bin", true},
        {"serve", "bin", true},            // a relative folder is taken from the working folder
        {"./bin/serve", "/nowhere", true}, // a path is not looked up
        {"notes", folder + "/bin", false}, // not executable
        {"bin", folder, false},            // a folder
        {"serve", "/usr/bin:/bin", false},
        {kTitle, "/usr/bin:/bin", false},
        {"", "/bin", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(namesProgram(c.program, folder, c.path), c.found) << c.program << " in " << c.path;
}

// Real processes: a server's own command, the shell that started a retitled one, and nothing for a
// retitled one alone or a process that no longer shows what was recorded.
TEST(RestartCommand, ReadsTheServerOrClimbsToWhatStartedIt) {
    test::TempDir shop;
    test::ListenerProcess plain({"127.0.0.1:0"}, shop.path());
    const RestartCommand own = readRestartCommand(plain.pid(), recorded(plain.pid()));
    EXPECT_EQ(own.source, Source::own);
    EXPECT_EQ(own.pid, plain.pid());
    EXPECT_EQ(own.arguments, (std::vector<std::string>{kListener, "127.0.0.1:0"}));
    ASSERT_TRUE(own.environment);
    EXPECT_EQ(own.environment->count("PATH"), 1u);
    EXPECT_EQ(readRestartCommand(plain.pid(), "node server.js").source, Source::unreadable);

    test::ListenerProcess alone({"--title=" + kTitle, "127.0.0.1:0"}, shop.path());
    ASSERT_EQ(recorded(alone.pid()), kTitle);
    EXPECT_EQ(readRestartCommand(alone.pid(), kTitle).source, Source::rewritten);

    const std::string script = "'" + kListener + "' '--title=" + kTitle + "' 127.0.0.1:0; exit $?";
    test::ListenerProcess parent({"-c", script}, shop.path(), "/bin/sh");
    // The shell's child outlives it when the shell is killed: it goes first.
    struct Child {
        pid_t pid = 0;
        ~Child() {
            if (pid > 0) ::kill(pid, SIGKILL);
        }
    } server;
    for (const int32_t pid : procPids())
        if (procParentPid(pid) == parent.pid()) server.pid = pid;
    ASSERT_GT(server.pid, 0);
    const RestartCommand started = readRestartCommand(server.pid, kTitle);
    EXPECT_EQ(started.source, Source::ancestor);
    EXPECT_EQ(started.pid, parent.pid());
    EXPECT_EQ(started.arguments, (std::vector<std::string>{"/bin/sh", "-c", script}));
}

// A job's leader that is a script, which puts a folder of its own on PATH for the server: the job
// starts again through the script, run by its own path as its "#!" line ran it.
TEST(RestartCommand, JobLedByAScriptStartsThroughTheScript) {
    test::TempDir shop;
    std::filesystem::create_directories(shop / "tools");
    std::filesystem::copy_file(kListener, shop / "tools" / "devserver");
    const auto script = shop.write("run.sh", "#!/bin/sh\nPATH=\"$PWD/tools:$PATH\"\nexport PATH\n"
                                             "devserver 127.0.0.1:0\nexit $?\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    test::ListenerProcess job({}, shop.path(), script);
    pid_t server = 0;
    for (const int32_t pid : procPids())
        if (procParentPid(pid) == job.pid()) server = pid;
    ASSERT_GT(server, 0);
    const RestartCommand command = readRestartCommand(server, recorded(server));
    EXPECT_EQ(command.source, Source::ancestor);
    EXPECT_EQ(command.pid, job.pid());
    EXPECT_EQ(command.arguments, (std::vector<std::string>{script.string()}));
    ASSERT_TRUE(command.environment);
    EXPECT_EQ(command.environment->at("PATH").find(shop.path().string()), std::string::npos)
        << "the script's own environment, before it changed PATH";
}

} // namespace quaymark
