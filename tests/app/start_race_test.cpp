// Without a session bus: starts that meet while the first is still starting.
#include "built_app.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>

using namespace quaymark;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const std::string kApp = std::string(QUAYMARK_OUT_DIR) + "/quaymark";

// A start that finds the lock taken keeps knocking while the holder is alive: the holder may have
// taken it a moment ago and not listen yet.
TEST(StartRace, AStartWaitsForTheHolderOfTheLockToListen) {
    test::TempDir home;
    const auto env = test::withoutBus(test::appEnvironment(home.path()), home.path());
    // This test holds the lock, as an app that has just taken it.
    const int lock =
        open(home.write("org.quaymark.Quaymark.lock", std::to_string(getpid()) + "\n").c_str(), O_RDWR);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    const pid_t start = test::spawnChild(kApp, {"quaymark", "--toggle-panel"}, env);
    std::this_thread::sleep_for(1s);
    ASSERT_FALSE(test::exited(start)) << "gave up before the holder listened";

    const int server = test::listeningUnixSocket(home / "org.quaymark.Quaymark.socket");
    ASSERT_GE(server, 0);
    pollfd ready{server, POLLIN, 0};
    ASSERT_EQ(poll(&ready, 1, 10000), 1) << "nobody knocked";
    const int client = accept(server, nullptr, nullptr);
    std::string line;
    char c;
    while (line.find('\n') == std::string::npos && read(client, &c, 1) == 1)
        line += c;
    EXPECT_EQ(line, "action toggle-panel\n");
    ASSERT_EQ(write(client, "ok\n", 3), 3);
    const auto status = test::exitWithin(start, 10s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    close(client);
    close(server);
    close(lock);
}

// Two starts at the same moment: one becomes the app, the other's request reaches it and that
// start ends with 0.
TEST(StartRace, TwoStartsAtOnceAreBothServed) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        test::TempDir home;
        const auto env = test::withoutBus(test::appEnvironment(home.path()), home.path());
        const pid_t a = test::spawnChild(kApp, {"quaymark"}, env);
        const pid_t b = test::spawnChild(kApp, {"quaymark", "--toggle-panel"}, env);
        std::optional<int> first, second;
        for (auto end = std::chrono::steady_clock::now() + 30s;
             !first && !second && std::chrono::steady_clock::now() < end;) {
            first = test::exited(a);
            second = test::exited(b);
            std::this_thread::sleep_for(20ms);
        }
        ASSERT_NE(first.has_value(), second.has_value()) << "one start runs on";
        const int handedOver = first ? *first : *second;
        EXPECT_TRUE(WIFEXITED(handedOver) && WEXITSTATUS(handedOver) == 0) << handedOver;
        const pid_t running = first ? b : a;
        kill(running, SIGTERM);
        const auto status = test::exitWithin(running, 30s);
        ASSERT_TRUE(status);
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    }
}

} // namespace
