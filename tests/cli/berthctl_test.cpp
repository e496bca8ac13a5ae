// The built berthctl against real listening sockets.
#include "cli/port_table.h"
#include "discovery/regex.h"
#include "support/listener_process.h"
#include "support/run_program.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <sys/wait.h>

namespace quaymark {

namespace {

const std::string kBerthctl = QUAYMARK_OUT_DIR "/berthctl";

const std::string kUsage =
    "usage: berthctl ports [--all]   list listening dev ports (--all includes system processes)\n"
    "       berthctl kill <port>     stop whatever is listening on <port>\n"
    "       berthctl open <port>     open http://localhost:<port> in the browser\n";

// The table's lines for our own listeners, with the cells that change from run to run masked:
// each port becomes its label, the PID "PID", the uptime "UP" (after checking its form). Other
// processes of the machine are left out.
std::string maskedTable(const std::string& output, const std::map<int, std::string>& portLabels,
                        const std::set<pid_t>& pids) {
    static const Regex uptime(R"(\d+(s|m|h \d+m) *)");
    std::istringstream in(output);
    std::string line, header;
    std::vector<std::string> lines;
    std::getline(in, header);
    while (std::getline(in, line)) {
        const int port = std::stoi(line.substr(1, 7));
        const pid_t pid = std::stoi(line.substr(8, 8));
        if (!pids.count(pid)) continue;
        EXPECT_EQ(line.substr(0, 8), fitCell(":" + std::to_string(port), 8)) << line;
        EXPECT_EQ(line.substr(8, 8), fitCell(std::to_string(pid), 8)) << line;
        EXPECT_TRUE(uptime.fullMatch(line.substr(16, 9))) << line;
        lines.push_back(fitCell(":" + portLabels.at(port), 8) + fitCell("PID", 8) + fitCell("UP", 9) +
                        line.substr(25));
    }
    std::sort(lines.begin(), lines.end());
    std::string masked = header + "\n";
    for (const auto& l : lines)
        masked += l + "\n";
    return masked;
}

} // namespace

TEST(Berthctl, PortsListsRealListenersInColumns) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "shop/public");
    std::filesystem::create_directories(dir / "a-project-folder-with-a-long-name");
    test::ListenerProcess shop({"127.0.0.1:0", "0.0.0.0:0", "[::1]:0"}, dir / "shop/public");
    test::ListenerProcess longName({"127.0.0.1:0"}, dir / "a-project-folder-with-a-long-name");
    test::ListenerProcess root({"127.0.0.1:0"}, "/");
    const std::map<int, std::string> labels = {{shop.ports()[0], "A"},
                                               {shop.ports()[1], "B"},
                                               {shop.ports()[2], "C"},
                                               {longName.ports()[0], "D"},
                                               {root.ports()[0], "E"}};
    const std::set<pid_t> pids = {shop.pid(), longName.pid(), root.pid()};

    const auto ports = test::runProgram(kBerthctl, {"ports"});
    const auto all = test::runProgram(kBerthctl, {"ports", "--all"});
    EXPECT_EQ(ports.exitStatus, 0);
    EXPECT_EQ(all.exitStatus, 0);
    EXPECT_EQ(ports.err + all.err, "");
    const std::string actual = "$ berthctl ports\n" + maskedTable(ports.out, labels, pids) +
                               "$ berthctl ports --all\n" + maskedTable(all.out, labels, pids);
    EXPECT_EQ(actual, test::readFile(QUAYMARK_TEST_DATA_DIR "/berthctl_ports.golden"));
}

TEST(Berthctl, KillStopsTheListener) {
    test::TempDir dir;
    test::ListenerProcess listener({"127.0.0.1:0", "[::1]:0"}, dir.path());
    const int port = listener.ports()[1];
    const auto result = test::runProgram(kBerthctl, {"kill", std::to_string(port)});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, "Stopped test_listener (PID " + std::to_string(listener.pid()) +
                              ") on :" + std::to_string(port) + ".\n");
    EXPECT_EQ(result.err, "");
    const int status = listener.waitForExit();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
}

TEST(Berthctl, ErrorsAndHelp) {
    const int free = test::freeLoopbackPort();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    };
    for (const auto& c : std::vector<Case>{
             {{"kill", std::to_string(free)},
              1,
              "",
              "Nothing is listening on :" + std::to_string(free) + ".\n"},
             {{"kill"}, 1, "", "berthctl kill needs a port number\n\n" + kUsage},
             {{"open", "x"}, 1, "", "berthctl open needs a port number\n\n" + kUsage},
             {{"help"}, 0, kUsage, ""},
             {{"-h"}, 0, kUsage, ""},
         }) {
        const auto result = test::runProgram(kBerthctl, c.args);
        EXPECT_EQ(result.exitStatus, c.status) << c.args[0];
        EXPECT_EQ(result.out, c.out) << c.args[0];
        EXPECT_EQ(result.err, c.err) << c.args[0];
    }
}

// Over SSH, without a display, a missing or misspelt command must not leave an invisible app running.
TEST(Berthctl, WithoutADisplayAMissingCommandIsAUsageError) {
    test::ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr);
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"prots"}}) {
        const auto result = test::runProgram(kBerthctl, args);
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "berthctl: no desktop session to start the app in\n\n" + kUsage);
    }
}

// Output that cannot be written is an error, as with any standard tool.
TEST(Berthctl, UnwritableOutputGivesStatusOne) {
    for (const bool closed : {false, true}) {
        for (const std::string command : {"help", "ports"}) {
            test::TempDir dir;
            const std::string errPath = (dir / "err").string();
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            if (closed)
                posix_spawn_file_actions_addclose(&actions, 1);
            else
                posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0600);
            const pid_t pid = test::spawnProgram(kBerthctl, {command}, &actions);
            posix_spawn_file_actions_destroy(&actions);
            ASSERT_GT(pid, 0);
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            const std::string where = command + (closed ? " with standard output closed" : " > /dev/full");
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << where << ": status " << status;
            EXPECT_NE(test::readFile(errPath).find("berthctl: write error"), std::string::npos) << where;
        }
    }
}

TEST(Berthctl, OutsideTextReachesTheTerminalEscaped) {
    test::TempDir dir;
    const auto folder = dir / "proj\x1b[2J\n\u202Etxt";
    std::filesystem::create_directories(folder);
    const auto program = dir / "srv\x1b[31mred";
    std::filesystem::copy_file(QUAYMARK_OUT_DIR "/test_listener", program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    test::ListenerProcess listener({"127.0.0.1:0"}, folder, program);

    const auto result = test::runProgram(kBerthctl, {"ports"});
    EXPECT_EQ(result.exitStatus, 0);
    for (const std::string raw : {"\x1b", "\u202E", "\r"})
        EXPECT_EQ(result.out.find(raw), std::string::npos) << result.out;
    const std::string pid = std::to_string(listener.pid());
    std::istringstream lines(result.out);
    std::string line, ours;
    while (std::getline(lines, line))
        if (line.substr(8, 8) == fitCell(pid, 8)) ours = line;
    EXPECT_EQ(ours.substr(25), fitCell("proj^[[2J\\n\\u202Etxt", 28) + "srv^[[31mred") << result.out;
}

} // namespace quaymark
