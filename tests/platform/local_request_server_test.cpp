#include "platform/local_request_server.h"
#include "support/patience.h"
#include "support/silent_clients.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace quaymark;
using namespace std::chrono_literals;

namespace {

// The lines a server was given, as its thread hands them over.
struct Received {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::string> lines;

    LocalRequestServer::Handler handler() {
        return [this](const std::string& line) {
            std::lock_guard lock(mutex);
            lines.push_back(line);
            arrived.notify_all();
        };
    }
    std::vector<std::string> snapshot() {
        std::lock_guard lock(mutex);
        return lines;
    }
};

} // namespace

// However many connections send nothing (held open, or opened again as soon as they are closed),
// a request is still taken and answered.
TEST(LocalRequestServer, SilentClientsNeverKeepARequestFromBeingServed) {
    struct Case {
        int silent;
        bool reconnect;
    };
    for (const Case c : {Case{16, false}, Case{100, false}, Case{100, true}}) {
        SCOPED_TRACE(std::to_string(c.silent) + (c.reconnect ? " reconnecting" : " silent"));
        test::TempDir dir;
        const fs::path socket = dir / "app.socket";
        Received received;
        LocalRequestServer server(received.handler());
        ASSERT_EQ(server.listen(socket), std::nullopt);
        test::SilentClients silent(socket, c.silent, c.reconnect);
        ASSERT_TRUE(test::eventually([&] { return silent.connected() == c.silent; }));

        for (const std::string line : {"action toggle-panel", "activate"})
            EXPECT_TRUE(test::sendLocalRequest(socket, line + "\n", test::kPatience.count())) << line;
        EXPECT_EQ(received.snapshot(), (std::vector<std::string>{"action toggle-panel", "activate"}));
        if (c.reconnect) {
            EXPECT_GT(silent.closed(), 0) << "room was made by closing silent ones";
        }
    }
}

// A connection that sends more than any request holds is closed at once, unserved.
TEST(LocalRequestServer, OversizedRequestsAreNotServed) {
    test::TempDir dir;
    const fs::path socket = dir / "app.socket";
    Received received;
    LocalRequestServer server(received.handler());
    ASSERT_EQ(server.listen(socket), std::nullopt);
    EXPECT_FALSE(
        test::sendLocalRequest(socket, std::string(LocalRequestServer::kMaxRequestBytes * 2, 'x'), 5));
    EXPECT_TRUE(test::sendLocalRequest(socket, "activate\n", test::kPatience.count()));
    EXPECT_EQ(received.snapshot(), std::vector<std::string>{"activate"});
}

// Only processes of the user the server runs as are served, even where the socket lets others
// connect.
TEST(LocalRequestServer, OnlyTheUsersOwnProcessesAreServed) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
    test::TempDir dir;
    const fs::path socket = dir / "app.socket";
    Received received;
    LocalRequestServer server(received.handler());
    ASSERT_EQ(server.listen(socket), std::nullopt);
    fs::permissions(dir.path(), fs::perms::all);
    fs::permissions(socket, fs::perms::all);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const uid_t nobody = 65534;
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(2);
        ::_exit(test::sendLocalRequest(socket, "activate\n", 5) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "served, or could not become another user";
    EXPECT_TRUE(received.snapshot().empty());
    EXPECT_TRUE(test::sendLocalRequest(socket, "activate\n", test::kPatience.count()));
}
