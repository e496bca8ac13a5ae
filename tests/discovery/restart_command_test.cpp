/*
 * Tests how the command that would start a listening server again is worked out, and whether that
 * command can still run. argumentsOfCmdline splits a /proc cmdline, namesProgram resolves a
 * program as a shell would, and interpretedScript finds the script an interpreter runs.
 * whyNotStartable names the first missing piece of a RestartCommand, including the steps below an
 * ancestor. savedLine renders a command with the variables and program path it needs, and
 * isWatcher and isWatchersChild recognise file-watching launchers. The last tests start real
 * processes and check which source readRestartCommand picks.
 */
#include "discovery/interpreters.h"
#include "discovery/job_watchers.h"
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

// Path of the helper listener binary built next to the tests.
const std::string kListener = QUAYMARK_OUT_DIR "/test_listener";
// A title written over a process's arguments, which makes its cmdline no longer read back as
// arguments.
const std::string kTitle = "next-server (v16.5.1)";

// The command line a scan records for the process.
std::string recorded(pid_t pid) {
    // Reads the process's cmdline, using an empty string when it is unreadable, and formats it as
    // a scan records it, so readRestartCommand is given the same line a scan would give.
    return commandLineFromProc(readProcFile(pid, "cmdline").value_or(""), "");
}

} // namespace

// A cmdline reads back only as NUL-terminated words with no empty word among them. A title padded
// with NULs, text without a final NUL, an empty word between two NULs, and empty input all give
// nullopt. Spaces inside a word ("artisan serve") stay in that word.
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

// A name containing a slash is checked as a path from the working folder. A bare name is searched
// in each PATH entry, and a relative entry is taken from the working folder. Only an executable
// non-folder counts, so a non-executable file, a folder, an empty name and the title all fail.
TEST(RestartCommand, ProgramIsFoundAsTheShellFindsIt) {
    test::TempDir dir;
    const auto bin = dir.write("bin/serve", "#!/bin/sh\n");
    // owner_all makes serve executable; notes is left without execute permission.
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

// The interpreter's options are skipped, including those that take the next word as a value (-W,
// -r, --require, -d, -o, +o), and the first word after them is the script. A versioned name such
// as python3.11 still counts. -c, -e, -m and the bundled "-uc" supply code instead, so there is no
// script. ruby -S also gives none. For php -S, the address is skipped, a later word is the router
// script and -t takes a value. "--" ends options, so a name starting with "-" can be the script. A
// program that is not an interpreter yields nothing.
TEST(RestartCommand, ScriptAnInterpreterRuns) {
    using Words = std::vector<std::string>;
    const struct {
        Words arguments;
        std::optional<std::string> script;
    } cases[] = {
        {{"/usr/bin/python3", "./bin/devsrv", "28053"}, "./bin/devsrv"},
        {{"python3.11", "-u", "-W", "ignore", "-Xdev", "app.py"}, "app.py"},
        {{"python3", "-Wignore", "-c", "print(1)"}, std::nullopt},
        {{"python3", "-m", "http.server"}, std::nullopt},
        {{"python3", "-uc", "code"}, std::nullopt},
        {{"node", "-r", "dotenv/config", "--watch", "server.js"}, "server.js"},
        {{"node", "--require", "ts-node/register", "--env-file=.env", "src/index.ts"}, "src/index.ts"},
        {{"node", "-e", "require('x')"}, std::nullopt},
        {{"php", "-d", "memory_limit=1G", "artisan", "serve"}, "artisan"},
        {{"php", "-S", "127.0.0.1:8000", "-t", "public"}, std::nullopt},
        {{"php", "-S", "127.0.0.1:8000", "router.php"}, "router.php"},
        {{"php", "-f", "index.php"}, "index.php"},
        {{"ruby", "-Ilib", "-r", "bundler/setup", "bin/rails", "server"}, "bin/rails"},
        {{"ruby", "-S", "rackup"}, std::nullopt},
        {{"bash", "-o", "pipefail", "+o", "xtrace", "run.sh"}, "run.sh"},
        {{"/bin/sh", "-c", "exec ./serve"}, std::nullopt},
        {{"perl", "-e", "1"}, std::nullopt},
        {{"node", "--", "-odd-name.js"}, "-odd-name.js"},
        {{"/usr/bin/devserver", "app.py"}, std::nullopt}, // not an interpreter
    };
    for (const auto& c : cases)
        EXPECT_EQ(interpretedScript(c.arguments), c.script)
            << c.arguments.front() << " " << c.arguments.at(1);
}

// Each file a command needs to start again is there, or the first missing one is named.
TEST(RestartCommand, NamesWhatACommandCannotStartWithout) {
    test::TempDir shop;
    const auto executable = [&](const std::string& name, const std::string& text) {
        const auto path = shop.write(name, text);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path.string();
    };
    // The scripts' "#!" lines name, in turn: an existing interpreter, a missing interpreter inside
    // the folder (with an argument), a missing program found through env, and a shell run through
    // "env -S".
    executable("bin/devsrv", "#!/usr/bin/python3\n");
    executable("bin/oldvenv", "#!" + (shop / "venv/bin/python").string() + " -u\n");
    executable("bin/envnode", "#!/usr/bin/env qm-no-such-node --flag\n");
    executable("bin/envsh", "#!/usr/bin/env -S sh -e\n");
    shop.write("server.js", "");
    const std::string folder = shop.path().string();
    // Wraps arguments as a Source::own command with pid 1, a PATH of /usr/bin:/bin and no steps
    // below, so bare names are looked up there and not on the test's own PATH.
    const auto own = [](std::vector<std::string> arguments) {
        return RestartCommand{Source::own,
                              1,
                              std::move(arguments),
                              std::map<std::string, std::string>{{"PATH", "/usr/bin:/bin"}},
                              {}};
    };
    // Traced from the rows: a relative program resolves from the folder, and its "#!" interpreter
    // must exist. An interpreter's script resolves from the folder too. "sh -e file" makes file a
    // script, but "sh -c" text is code and is not checked. env in a "#!" line looks its program up
    // on the command's PATH. A missing folder is reported instead of the script inside it. A gone
    // command with no environment still names its missing program.
    const struct {
        RestartCommand command;
        std::string cwd;
        std::optional<std::string> why;
    } cases[] = {
        {own({"./bin/devsrv", "28053"}), folder, std::nullopt},
        {own({"/usr/bin/python3", "./bin/devsrv", "28053"}), folder, std::nullopt},
        {own({"/usr/bin/python3", "./bin/gone", "28053"}), folder,
         "its script " + folder + "/bin/gone no longer exists"},
        {own({"sh", "-e", "qm-no-such-script"}), folder,
         "its script " + folder + "/qm-no-such-script no longer exists"},
        {own({"sh", "-c", "qm-no-such-script"}), folder, std::nullopt},
        {own({"node", "server.js"}), folder, std::nullopt},
        {own({"./bin/oldvenv"}), folder, "its interpreter " + folder + "/venv/bin/python no longer exists"},
        {own({"bin/envnode"}), folder, "its interpreter qm-no-such-node can't be found on its PATH"},
        {own({"bin/envsh"}), folder, std::nullopt},
        {own({"./bin/gone"}), folder, "its program " + folder + "/bin/gone no longer exists"},
        {own({"qm-no-such-program"}), folder, "its program qm-no-such-program can't be found on its PATH"},
        {RestartCommand{Source::gone, 1, {"/opt/x/serve"}, std::nullopt, {}}, folder,
         "its program /opt/x/serve no longer exists"},
        {own({"node", "server.js"}), folder + "/gone", "its folder " + folder + "/gone no longer exists"},
        {RestartCommand{}, folder, std::nullopt}, // unreadable: the recorded line runs
    };
    for (const auto& c : cases)
        EXPECT_EQ(whyNotStartable(c.command, c.cwd, "/bin/sh"), c.why) << c.command.line();
    // The shell passed as the third argument must be runnable; if it is not, that alone is the
    // reason, even for a command that could otherwise start.
    EXPECT_EQ(whyNotStartable(own({"node", "server.js"}), folder, "/qm/no/zsh"),
              "the shell /qm/no/zsh can't be run");
}

// An ancestor starts its whole job again: the script of each command below it is needed too,
// unless something above that command may make it first.
TEST(RestartCommand, ChecksTheJobBelowUntilSomethingMayBuild) {
    test::TempDir shop;
    // Stub executables for npm, make, go and a watcher in node_modules/.bin. server.js is never
    // written, so a step that runs it fails unless something above it may build it.
    for (const char* name : {"bin/npm", "bin/make", "bin/go", "node_modules/.bin/nodemon"}) {
        shop.write(name, "#!/bin/sh\n");
        std::filesystem::permissions(shop / name, std::filesystem::perms::owner_all);
    }
    shop.write("npm/bin/npm-cli.js", "");
    // run.sh runs tsc before node, so running it through a shell may produce server.js first.
    shop.write("run.sh", "tsc\nnode server.js\n");
    // The top package.json has no pre script. built/package.json has a prestart that runs tsc, and
    // it is read for the rows whose folder is built.
    shop.write("package.json", R"({"scripts": {"start": "node server.js 28058", "build": "tsc"}})");
    shop.write("built/package.json", R"({"scripts": {"prestart": "tsc", "start": "node server.js"}})");
    const std::string folder = shop.path().string();
    const std::string built = folder + "/built";
    // The stub bin folder comes first on PATH, so npm, make and go resolve to the stubs.
    const std::string path = folder + "/bin:/usr/bin:/bin";
    using Step = RestartCommand::Step;
    using Words = std::vector<std::string>;
    const auto step = [&](Words arguments, const std::string& cwd) {
        return Step{std::move(arguments), cwd, path};
    };
    // A step running the missing server.js from the main folder; on its own it gives the "gone"
    // reason.
    const Step server = step({"node", "server.js", "28058"}, folder);
    const std::string gone = "its script " + folder + "/server.js no longer exists";
    // Each row holds the leader's arguments, the folder it runs in, the steps recorded below it,
    // and the expected reason. In the first four rows, nothing before the server step may build,
    // so its missing script is named even though the leader itself resolves. Every later row has
    // such a step above the server, so no reason is given.
    const struct {
        Words leader;
        std::string cwd;
        std::vector<Step> below;
        std::optional<std::string> why;
    } cases[] = {
        {{"npm", "start"}, folder, {step({"sh", "-c", "node server.js 28058"}, folder), server}, gone},
        {{"node", "npm/bin/npm-cli.js", "start"},
         folder,
         {step({"sh", "-c", "node server.js 28058"}, folder), server},
         gone},
        {{"node", "node_modules/.bin/nodemon", "server.js"}, folder, {server}, gone},
        {{"sh", "-c", "PORT=28058 exec node server.js"}, folder, {server}, gone},
        // What may make server.js first: a pre script, a line of commands, a shell script, make,
        // a tool that builds; or a command that does not read back.
        {{"npm", "start"},
         built,
         {step({"sh", "-c", "node server.js"}, built), step({"node", "server.js"}, built)},
         std::nullopt},
        {{"npm", "start"},
         folder,
         {step({"sh", "-c", "tsc && node server.js"}, folder), server},
         std::nullopt},
        {{"sh", "run.sh"}, folder, {server}, std::nullopt},
        {{"make", "run"}, folder, {step({"sh", "-c", "node server.js"}, folder), server}, std::nullopt},
        {{"go", "run", "."}, folder, {server}, std::nullopt},
        {{"npm", "start"}, folder, {step({}, folder), server}, std::nullopt},
    };
    for (const auto& c : cases) {
        // Source::ancestor with recorded steps makes whyNotStartable check below the leader, using
        // the environment's PATH, which holds the stub folder.
        const RestartCommand command{Source::ancestor, 1, c.leader, Environment{{"PATH", path}}, c.below};
        EXPECT_EQ(whyNotStartable(command, c.cwd, "/bin/sh"), c.why) << command.line();
    }
}

// What a stack keeps of a job: the variables it ran with that the login shell would not give it,
// and its program by its path where the login shell would find another or none.
TEST(RestartCommand, SavedLineKeepsTheJobsOwnVariablesAndProgram) {
    test::TempDir dirs;
    // devnode exists in two separate folders, and tool only in the shared folder that is on the
    // login PATH, so how devnode resolves depends on which PATH is used.
    for (const char* name : {"private/devnode", "other/devnode", "shared/tool"}) {
        dirs.write(name, "");
        std::filesystem::permissions(dirs / name, std::filesystem::perms::owner_all);
    }
    const std::string root = dirs.path().string();
    const Environment login = {
        {"PATH", root + "/shared:/usr/bin"}, {"HOME", "/home/dev"}, {"LANG", "C.UTF-8"}};
    const auto job = [&](std::vector<std::string> arguments, Environment variables) {
        variables.merge(Environment(login)); // the login shell's, unless set above
        return RestartCommand{Source::own, 1, std::move(arguments), std::move(variables), {}};
    };
    // Traced from the rows: variables equal to the login shell's are dropped. Differing ones are
    // kept in sorted key order and quoted with the '\'' form when they contain a quote. The third
    // row's secret names, process channel, terminal and session variables, function export and
    // multi-line value are all left out. When the login PATH finds no devnode, or a different one,
    // the full path is kept; when it finds the same file, the bare name is kept. A command with no
    // environment is saved as its line.
    const struct {
        RestartCommand command;
        Environment withLogin; // replaces the login shell's
        std::string saved;
    } cases[] = {
        {job({"tool", "x"}, {}), {}, "tool x"},
        {job({"tool", "x"}, {{"PORT", "28040"}, {"LANG", "de_DE.UTF-8"}, {"GREETING", "it's"}}),
         {},
         "GREETING='it'\\''s' LANG=de_DE.UTF-8 PORT=28040 tool x"},
        // Secrets, another process's channel, the terminal's and the session's own, what a shell
        // cannot assign or one line cannot hold.
        {job({"tool"}, {{"API_TOKEN", "t"},
                        {"db_password", "p"},
                        {"AWS_SECRET_ACCESS_KEY", "s"},
                        {"GPG_KEY", "k"},
                        {"NODE_CHANNEL_FD", "3"},
                        {"TERM", "xterm"},
                        {"TERM_PROGRAM", "x"},
                        {"INVOCATION_ID", "1"},
                        {"SHLVL", "2"},
                        {"OLDPWD", "/"},
                        {"BASH_FUNC_f%%", "() { :; }"},
                        {"MULTI", "a\nb"}}),
         {},
         "tool"},
        {job({"devnode", "server.js"}, {{"PATH", root + "/private:/usr/bin"}}),
         {},
         "PATH=" + root + "/private:/usr/bin " + root + "/private/devnode server.js"},
        {job({"devnode", "server.js"}, {{"PATH", root + "/private:/usr/bin"}}),
         {{"PATH", root + "/other"}},
         "PATH=" + root + "/private:/usr/bin " + root + "/private/devnode server.js"},
        {job({"devnode", "server.js"}, {{"PATH", root + "/private:/usr/bin"}}),
         {{"PATH", root + "/private"}},
         "PATH=" + root + "/private:/usr/bin devnode server.js"},
        {RestartCommand{Source::own, 1, {"tool"}, std::nullopt, {}}, {}, "tool"},
    };
    for (const auto& c : cases) {
        // withLogin overrides the login values because map merge leaves keys already present in
        // the target.
        Environment shell = c.withLogin;
        shell.merge(Environment(login));
        EXPECT_EQ(savedLine(c.command, c.command.line(), root, shell), c.saved);
    }
}

// A launcher counts as a watcher when its own options ask for it (--watch, --watch-path=, bun
// --hot, --reload, flask --debug, runserver), or when the script it runs is a watcher such as
// nodemon or "tsx watch". The same words after the script, a missing --reload, or an explicit
// --no-reload or --noreload do not count. isWatchersChild needs more than a node channel:
// WATCH_REPORT_DEPENDENCIES alongside it, or WERKZEUG_RUN_MAIN set to true. A variable named
// RUN_MAIN does not count.
TEST(JobWatchers, AWatcherIsItsServersJob) {
    using Words = std::vector<std::string>;
    const struct {
        Words arguments;
        bool watches;
    } cases[] = {
        {{"node", "--watch", "server.js"}, true},
        {{"/usr/bin/node", "--watch-path=src", "server.js"}, true},
        {{"node", "server.js", "--watch"}, false}, // the script's own argument
        {{"node", "/usr/lib/node_modules/nodemon/bin/nodemon.js", "server.js"}, true},
        {{"node", "/home/dev/shop/node_modules/.bin/nodemon", "server.js"}, true},
        {{"node", "node_modules/.bin/tsx", "watch", "src/index.ts"}, true},
        {{"node", "node_modules/.bin/tsx", "src/index.ts"}, false},
        {{"bun", "--hot", "index.ts"}, true},
        {{"/home/dev/api/.venv/bin/python", "/home/dev/api/.venv/bin/uvicorn", "main:app", "--reload"}, true},
        {{"python3", "-m", "uvicorn", "main:app"}, false},
        {{"python3", "-m", "flask", "run", "--debug"}, true},
        {{"/venv/bin/python", "/venv/bin/flask", "--debug", "run", "--no-reload"}, false},
        {{"python", "manage.py", "runserver"}, true},
        {{"python", "manage.py", "runserver", "--noreload"}, false},
        {{"npm", "run", "dev"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isWatcher(c.arguments), c.watches) << c.arguments.front() << " " << c.arguments.at(1);
    EXPECT_TRUE(isWatchersChild({{"NODE_CHANNEL_FD", "3"}, {"WATCH_REPORT_DEPENDENCIES", "1"}}));
    EXPECT_TRUE(isWatchersChild({{"WERKZEUG_RUN_MAIN", "true"}}));
    EXPECT_FALSE(isWatchersChild({{"NODE_CHANNEL_FD", "3"}})) << "any forked child has a channel";
    EXPECT_FALSE(isWatchersChild({{"RUN_MAIN", "false"}}));
}

// Real processes: a server's own command, the shell that started a retitled one, and nothing for a
// retitled one alone or a process that no longer shows what was recorded.
TEST(RestartCommand, ReadsTheServerOrClimbsToWhatStartedIt) {
    test::TempDir shop;
    test::ListenerProcess plain({"127.0.0.1:0"}, shop.path());
    // Given the line a scan recorded, the plain server reads back as its own command, with its
    // pid, its full arguments, and an environment that holds PATH.
    const RestartCommand own = readRestartCommand(plain.pid(), recorded(plain.pid()));
    EXPECT_EQ(own.source, Source::own);
    EXPECT_EQ(own.pid, plain.pid());
    EXPECT_EQ(own.arguments, (std::vector<std::string>{kListener, "127.0.0.1:0"}));
    ASSERT_TRUE(own.environment);
    EXPECT_EQ(own.environment->count("PATH"), 1u);
    // A recorded line that differs from what cmdline now shows makes the command unreadable.
    EXPECT_EQ(readRestartCommand(plain.pid(), "node server.js").source, Source::unreadable);

    test::ListenerProcess alone({"--title=" + kTitle, "127.0.0.1:0"}, shop.path());
    ASSERT_EQ(recorded(alone.pid()), kTitle);
    // The recorded line equals the title and no shell started this process, so only the rewritten
    // source is reported.
    EXPECT_EQ(readRestartCommand(alone.pid(), kTitle).source, Source::rewritten);

    // The command after the listener keeps sh from replacing itself with the listener, so the
    // listener stays the shell's child.
    const std::string script = "'" + kListener + "' '--title=" + kTitle + "' 127.0.0.1:0; exit $?";
    test::ListenerProcess parent({"-c", script}, shop.path(), "/bin/sh");
    // The shell's child outlives it when the shell is killed: it goes first.
    struct Child {
        pid_t pid = 0;
        // Locals are destroyed in reverse order, so this child, declared after parent, is killed
        // before the shell's ListenerProcess ends it.
        ~Child() {
            if (pid > 0) ::kill(pid, SIGKILL);
        }
    } server;
    // Scans every /proc pid for one whose parent is the shell; the shell starts a single child, so
    // the match is the listener.
    for (const int32_t pid : procPids())
        if (procParentPid(pid) == parent.pid()) server.pid = pid;
    ASSERT_GT(server.pid, 0);
    // The retitled child's own line does not read back, so the command comes from its parent
    // shell: source ancestor, the shell's pid and its full arguments.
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
    // A copy of the helper under another name, reachable only through the PATH that run.sh sets.
    std::filesystem::copy_file(kListener, shop / "tools" / "devserver");
    const auto script = shop.write("run.sh", "#!/bin/sh\nPATH=\"$PWD/tools:$PATH\"\nexport PATH\n"
                                             "devserver 127.0.0.1:0\nexit $?\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // Runs the script itself as the program, with no arguments, in the shop folder.
    test::ListenerProcess job({}, shop.path(), script);
    pid_t server = 0;
    for (const int32_t pid : procPids())
        if (procParentPid(pid) == job.pid()) server = pid;
    ASSERT_GT(server, 0);
    // Although the server's own line reads back, the command chosen is its parent script, run by
    // its path alone.
    const RestartCommand command = readRestartCommand(server, recorded(server));
    EXPECT_EQ(command.source, Source::ancestor);
    EXPECT_EQ(command.pid, job.pid());
    EXPECT_EQ(command.arguments, (std::vector<std::string>{script.string()}));
    ASSERT_TRUE(command.environment);
    EXPECT_EQ(command.environment->at("PATH").find(shop.path().string()), std::string::npos)
        << "the script's own environment, before it changed PATH";
}

} // namespace quaymark
