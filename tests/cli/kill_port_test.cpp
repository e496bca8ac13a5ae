#include "cli/command_line.h"
#include "support/fake_scan_tools.h"
#include "support/listener_process.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::string_literals;

namespace quaymark {

namespace {

struct Printed {
    int32_t status;
    std::string out;
    std::string err;
};

Printed kill(int64_t port) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int32_t status = killPort(port);
    std::string out = ::testing::internal::GetCapturedStdout();
    return {status, std::move(out), ::testing::internal::GetCapturedStderr()};
}

// A PID far above any pid_max: signalling it fails with "No such process".
constexpr const char* kGonePid = "2147483000";

} // namespace

TEST(KillPort, ServicesAndContainersGetHintsNotSignals) {
    test::FakeScanTools fake(
        {"p4000\ncredis-server\nn127.0.0.1:6379\n"
         "p4001\ncagentd\nn127.0.0.1:7000\n"
         "p4002\ncdocker-proxy\nn*:5432\n"
         "p4003\ncOrbStack Helper\nn*:8080\n",
         "", "4000 1 00:05 0 1 redis-server\n4001 4100 00:05 0 1 agentd\n",
         "PID\tStatus\tLabel\n4000\t0\thomebrew.mxcl.redis\n4100\t0\tcom.example.agent\n",
         "db\tpostgres:16\t0.0.0.0:5432->5432/tcp\n"});
    const std::string uid = std::to_string(getuid());
    struct Case {
        int64_t port;
        std::string line;
    };
    for (const auto& c : std::vector<Case>{
             {6379,
              "redis-server on :6379 is a launchd service \u2014 stop it with: brew services stop redis\n"},
             {7000, "agentd on :7000 is a launchd service \u2014 stop it with: launchctl bootout gui/" + uid +
                        "/com.example.agent\n"},
             {5432, "docker-proxy on :5432 is Docker's port proxy \u2014 stop the container with: docker "
                    "stop db\n"},
             {8080,
              "OrbStack Helper on :8080 is Docker's port proxy \u2014 stop the container with: docker ps, "
              "then docker stop <container>\n"},
         }) {
        const Printed p = kill(c.port);
        EXPECT_EQ(p.status, 1) << c.port;
        EXPECT_EQ(p.out, c.line);
        EXPECT_EQ(p.err, "");
    }
}

TEST(KillPort, EveryMatchIsHandledAndAnyFailureCounts) {
    test::FakeScanTools fake(
        {"p4000\ncredis-server\nn*:3000\np" + std::string(kGonePid) + "\ncnode\nn*:3000\n", "",
         "4000 1 00:05 0 1 redis-server\n", "PID\tStatus\tLabel\n4000\t0\thomebrew.mxcl.redis\n"});
    const Printed p = kill(3000);
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.out,
              "redis-server on :3000 is a launchd service \u2014 stop it with: brew services stop redis\n");
    EXPECT_EQ(p.err, "Couldn't stop node (PID " + std::string(kGonePid) + "): No such process.\n");
}

TEST(KillPort, ArtisanParentThenItsWorker) {
    test::ListenerProcess parent({"--label=php artisan serve", "127.0.0.1:0"});
    test::ListenerProcess worker({"127.0.0.1:0"});
    const std::string p = std::to_string(parent.pid()), w = std::to_string(worker.pid());
    test::FakeScanTools fake(
        {"p" + w + "\ncphp\nn127.0.0.1:8000\n", "",
         w + " " + p + " 00:05 0 1 php -S 127.0.0.1:8000\n" + p + " 1 00:09 0 1 php artisan serve\n"});
    const Printed printed = kill(8000);
    EXPECT_EQ(printed.status, 0);
    EXPECT_EQ(printed.out, "Stopped php (PID " + p + ") on :8000.\n");
    EXPECT_EQ(printed.err, "");
    for (auto* process : {&parent, &worker}) {
        const int status = process->waitForExit();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    }
}

TEST(KillPortDeathTest, NeverSignalsPidZeroOrOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a process group of its own, so a faulty kill(0) could only end the child itself.
    EXPECT_EXIT(
        {
            ::setpgid(0, 0);
            test::FakeScanTools fake({"p0\ncnode\nn*:3000\np1\ncinit\nn*:3000\n"});
            std::exit(killPort(3000));
        },
        ::testing::ExitedWithCode(1),
        "Couldn't stop node \\(PID 0\\): Operation not permitted\\.\nCouldn't stop init \\(PID 1\\): "
        "Operation not "
        "permitted\\.");
}

TEST(KillPort, OutsideTextInMessagesIsEscaped) {
    test::FakeScanTools fake(
        {"p"s + kGonePid + "\ncev\u202Eil\nn127.0.0.1:3000\np4002\ncdocker-proxy\nn*:5432\n", "", "", "",
         "d\x1b[2Jb\tpg\t0.0.0.0:5432->5432/tcp\n"});
    const Printed gone = kill(3000);
    EXPECT_EQ(gone.status, 1);
    EXPECT_EQ(gone.err, "Couldn't stop ev\\u202Eil (PID "s + kGonePid + "): No such process.\n");
    const Printed proxy = kill(5432);
    EXPECT_EQ(
        proxy.out,
        "docker-proxy on :5432 is Docker's port proxy \u2014 stop the container with: docker stop d^[[2Jb\n");
}

} // namespace quaymark
