#include "discovery/restart_command.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sys/wait.h>

namespace quaymark {

namespace {

using Words = std::vector<std::string>;
using Source = RestartCommand::Source;

std::string ownPath() {
    const char* path = std::getenv("PATH");
    return path ? path : "";
}

// A project folder with something for each interpreter to run, each script ending at once.
struct Shop {
    test::TempDir dir;
    std::string path = dir.path().string();

    Shop() {
        for (const char* name : {"server.js", "index.js", "app/lib/start.js", "web/index.js"})
            dir.write(name, "process.exit(0)\n");
        dir.write("pre.js", "globalThis.loadedFirst = true;\n");
        dir.write("app/package.json", R"({"main": "lib/start.js"})");
        dir.write("broken/package.json", R"({"main": "gone.js"})");
        dir.write("conf.json", "{}\n");
        dir.write("mod.mjs", "process.exit(0)\n");
        dir.write("pkg/__main__.py", "import sys; sys.exit(0)\n");
        dir.write("nomain/helper.py", "\n");
        dir.write("srv.py", "import sys; sys.exit(0)\n");
        dir.write("srv.pl", "exit 0;\n");
        dir.write("lib/Helper.pm", "1;\n");
        dir.write("srv.rb", "exit 0\n");
        dir.write("sub/here.rb", "exit 0\n");
        dir.write("srv.php", "<?php exit(0);\n");
        dir.write("run.sh", "exit 0\n");
        dir.write("rc", "\n");
    }
};

// Whether the interpreter starts the command in the folder: it runs to a clean exit.
int exitOf(const std::string& program, const Words& arguments, const std::string& folder) {
    const pid_t pid = test::spawnChild(program, arguments, test::currentEnvironment(), "/dev/null", folder);
    const int status = test::waitChild(pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// Each command line is run by its real interpreter in a real folder; the check refuses exactly
// those the interpreter cannot start, naming the path it missed.
TEST(ScriptFiles, CheckAgreesWithTheInterpreter) {
    Shop shop;
    const std::string& folder = shop.path;
    // python's own zip of a program.
    const std::string python = programPath("python3", folder, "/usr/bin:/bin").value_or("");
    if (!python.empty()) {
        ASSERT_EQ(exitOf(python, {"python3", "-m", "zipfile", "-c", folder + "/app.zip", "__main__.py"},
                         folder + "/pkg"),
                  0);
    }
    const struct {
        Words arguments;
        std::optional<std::string> missing; // relative to the folder
    } cases[] = {
        // node adds .js, .json and .node, and runs a folder by its package.json's main or index.js.
        {{"node", "server"}, std::nullopt},
        {{"node", "server.js"}, std::nullopt},
        {{"node", "."}, std::nullopt},
        {{"node", "app"}, std::nullopt},
        {{"node", "web"}, std::nullopt},
        {{"node", "conf"}, std::nullopt},
        {{"node", "broken"}, "broken/gone.js"},
        {{"node", "mod"}, "mod"}, // never .mjs
        {{"node", "-r", "./pre.js", "--title", "srv", "server"}, std::nullopt},
        {{"node", "--stack-trace-limit=5", "--inspect-port", "0", "server"}, std::nullopt},
        {{"node", "--require", "./pre.js", "gone"}, "gone"},
        {{"node", "--conditions", "dev", "gone.js"}, "gone.js"},
        // python runs a folder or a zip by its __main__.py.
        {{"python3", "pkg"}, std::nullopt},
        {{"python3", "app.zip"}, std::nullopt},
        {{"python3", "nomain"}, "nomain/__main__.py"},
        {{"python3", "-m", "pkg"}, std::nullopt},
        {{"python3", "-W", "ignore", "-X", "dev", "srv.py"}, std::nullopt},
        {{"python3", "--check-hash-based-pycs", "never", "srv.py"}, std::nullopt},
        {{"python3", "-u", "-W", "ignore", "gone.py"}, "gone.py"},
        // perl's -I takes the next word; -M only a joined one.
        {{"perl", "-I", "lib", "srv.pl"}, std::nullopt},
        {{"perl", "-Ilib", "-MHelper", "-Mfeature=say", "srv.pl"}, std::nullopt},
        {{"perl", "-i.bak", "-w", "srv.pl"}, std::nullopt},
        {{"perl", "-I", "lib", "gone.pl"}, "gone.pl"},
        // ruby's -I, -r, -E and the long ones take the next word; -C changes the folder first.
        {{"ruby", "-I", "lib", "-r", "set", "srv.rb"}, std::nullopt},
        {{"ruby", "--disable", "gems", "-E", "UTF-8", "srv.rb"}, std::nullopt},
        {{"ruby", "-C", "sub", "here.rb"}, std::nullopt},
        {{"ruby", "-Csub", "srv.rb"}, "sub/srv.rb"},
        {{"ruby", "-I", "lib", "gone.rb"}, "gone.rb"},
        {{"php", "-d", "display_errors=1", "-c", "rc", "srv.php"}, std::nullopt},
        {{"php", "-n", "-f", "srv.php"}, std::nullopt},
        {{"php", "-d", "display_errors=1", "gone.php"}, "gone.php"},
        {{"php", "-f", "gone.php"}, "gone.php"},
        {{"sh", "-e", "-o", "errexit", "run.sh"}, std::nullopt},
        {{"bash", "--rcfile", "rc", "-O", "extglob", "run.sh"}, std::nullopt},
        {{"sh", "-o", "errexit", "gone.sh"}, "gone.sh"},
    };
    std::set<std::string> absent;
    for (const auto& c : cases) {
        const std::string& name = c.arguments.front();
        const auto interpreter = programPath(name, folder, "/usr/bin:/bin");
        if (!interpreter) {
            absent.insert(name);
            continue;
        }
        const RestartCommand command{Source::own, 1, c.arguments, Environment{{"PATH", ownPath()}}, {}};
        const std::string line = command.line();
        const bool starts = exitOf(*interpreter, c.arguments, folder) == 0;
        ASSERT_EQ(starts, !c.missing) << line << ": the fixture does not show the case";
        const auto why = whyNotStartable(command, folder, "/bin/sh");
        if (!c.missing) {
            EXPECT_EQ(why, std::nullopt) << line;
            continue;
        }
        const std::string missing = folder + "/" + *c.missing;
        EXPECT_EQ(why, "its script " + missing + " no longer exists") << line;
        EXPECT_FALSE(std::filesystem::exists(missing)) << line;
    }
    if (!absent.empty()) {
        std::string names;
        for (const auto& name : absent)
            names += " " + name;
        GTEST_SKIP() << "not installed, so not tried:" << names;
    }
}

} // namespace quaymark
