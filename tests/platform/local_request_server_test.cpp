#include "platform/local_request_server.h"
#include "support/patience.h"
#include "support/silent_clients.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <poll.h>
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

// A cleaner that deletes the socket, the file kept beside it, or the whole folder (made again by
// the cleaner or not, or moved away): each is made again as it was, and requests are served.
TEST(LocalRequestServer, TheFolderAndWhatItKeepsAreMadeAgain) {
    test::TempDir dir;
    const fs::path folder = dir / "run", socket = folder / "app.socket", kept = folder / "app.lock";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_all);
    Received received;
    LocalRequestServer server(received.handler());
    server.keepAlso("app.lock", [&kept] {
        if (!fs::exists(kept)) std::ofstream(kept) << "kept\n";
        return true;
    });
    ASSERT_EQ(server.listen(socket), std::nullopt);
    const std::vector<std::pair<std::string, std::function<void()>>> faults = {
        {"the socket deleted", [&] { fs::remove(socket); }},
        {"the kept file deleted", [&] { fs::remove(kept); }},
        {"the folder emptied",
         [&] {
             fs::remove_all(folder);
             fs::create_directory(folder);
             fs::permissions(folder, fs::perms::owner_all);
         }},
        {"the folder removed", [&] { fs::remove_all(folder); }},
        {"the folder moved away", [&] { fs::rename(folder, dir / "moved"); }},
    };
    for (const auto& [fault, apply] : faults) {
        SCOPED_TRACE(fault);
        apply();
        EXPECT_TRUE(test::eventually([&] { return fs::exists(kept) && fs::is_socket(socket); }));
        EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
        EXPECT_TRUE(test::sendLocalRequest(socket, fault + "\n", test::kPatience.count()));
    }
    EXPECT_EQ(received.snapshot().size(), faults.size());
}

// The abstract name is taken once; it serves while no socket file is left, and a later start
// sends nothing to another user's process that holds it.
TEST(LocalRequestServer, AnAbstractNameServesWithoutAFile) {
    test::TempDir dir;
    const LocalRequestServer::AbstractName name{(dir / "app.socket").string()};
    UniqueFd claim, again;
    ASSERT_EQ(LocalRequestServer::bindAbstract(name, claim), LocalRequestServer::Bind::bound);
    EXPECT_EQ(LocalRequestServer::bindAbstract(name, again), LocalRequestServer::Bind::inUse);
    Received received;
    {
        LocalRequestServer server(received.handler());
        ASSERT_EQ(server.listen(dir / "app.socket", std::move(claim)), std::nullopt);
        fs::remove(dir / "app.socket");
        std::string why;
        EXPECT_EQ(LocalRequestServer::ask(name, "activate\n", 30s, why), LocalRequestServer::Answer::answered)
            << why;
        EXPECT_EQ(received.snapshot(), std::vector<std::string>{"activate"});
    }
    EXPECT_EQ(LocalRequestServer::bindAbstract(name, again), LocalRequestServer::Bind::bound) << "freed";
    again = UniqueFd();

    if (::geteuid() != 0) return; // another user's holder needs root
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        UniqueFd held;
        const uid_t nobody = 65534;
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0 ||
            LocalRequestServer::bindAbstract(name, held) != LocalRequestServer::Bind::bound)
            ::_exit(2);
        [[maybe_unused]] const ssize_t n = ::write(ready[1], "r", 1);
        pollfd waiting{held.get(), POLLIN, 0};
        if (::poll(&waiting, 1, 30000) != 1) ::_exit(3);
        waiting.fd = ::accept(held.get(), nullptr, nullptr);
        // The asker hangs up without a word, or sends its request.
        char c = 0;
        ::_exit(waiting.fd >= 0 && ::poll(&waiting, 1, 30000) == 1 && ::recv(waiting.fd, &c, 1, 0) == 0 ? 0
                                                                                                        : 1);
    }
    ::close(ready[1]);
    char r = 0;
    ASSERT_EQ(::read(ready[0], &r, 1), 1);
    ::close(ready[0]);
    std::string why;
    EXPECT_EQ(LocalRequestServer::ask(name, "activate\n", 30s, why), LocalRequestServer::Answer::foreign);
    EXPECT_NE(why.find("another user (UID 65534)"), std::string::npos) << why;
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "sent something, or could not hold the name";
}
