#include "built_app.h"
#include "os/unique_fd.h"
#include "platform/file_reading.h"
#include "platform/json_file_defaults.h"
#include "store/port_store.h"
#include "support/child_process.h"
#include "support/listener_process.h"
#include "support/patience.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <memory>
#include <net/if.h>
#include <optional>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace quaymark;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// This thread (and every process it starts) in a network namespace of its own with its loopback
// up, so the apps see the listeners of this test and no other's; the namespace of before comes
// back at the end.
class OwnNetwork {
  public:
    OwnNetwork() : before_(::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC)) {
        if (!before_ || ::unshare(CLONE_NEWNET) != 0) return;
        const UniqueFd socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
        ifreq loopback{};
        std::snprintf(loopback.ifr_name, IFNAMSIZ, "lo");
        own_ = socket && ::ioctl(socket.get(), SIOCGIFFLAGS, &loopback) == 0 &&
               (loopback.ifr_flags |= IFF_UP, ::ioctl(socket.get(), SIOCSIFFLAGS, &loopback) == 0);
    }
    ~OwnNetwork() {
        if (before_) ::setns(before_.get(), CLONE_NEWNET);
    }
    bool own() const { return own_; }

  private:
    UniqueFd before_;
    bool own_ = false;
};

struct Lived {
    pid_t pid;
    int port;
};

// Whether the process has a temporary file of the settings file open: it is writing it.
bool writesTemporaryOf(pid_t pid, const fs::path& file) {
    const std::string temporary = "." + file.filename().string() + ".tmp-";
    std::error_code ec;
    for (fs::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code unreadable;
        const fs::path target = fs::read_symlink(it->path(), unreadable);
        if (!unreadable && target.filename().string().rfind(temporary, 0) == 0) return true;
    }
    return false;
}

bool recorded(const std::vector<PortEvent>& events, const Lived& listener, bool started) {
    for (const auto& e : events) {
        const auto ports = e.allPorts();
        if (e.started == started && e.pid == listener.pid &&
            std::find(ports.begin(), ports.end(), listener.port) != ports.end())
            return true;
    }
    return false;
}

} // namespace

// Three copies of the app on one home (each under an instance name of its own) with a settings
// file of 5 MB, while servers come and go: every start and stop that any of them recorded is in
// the history at the end, although one copy was stopped for a while in the middle of a write (the
// others wrote without the lock it held, and it went on with what it had read before).
TEST(AppCopies, ThreeAppsOnOneFileLoseNoHistory) {
    OwnNetwork network;
    if (!network.own())
        GTEST_SKIP() << "no network namespace of its own (unshare): other listeners would crowd the history";
    test::TempDir home;
    test::TempDir project;
    const fs::path file = home / ".config/quaymark/defaults.json";
    fs::create_directories(file.parent_path());
    {
        // Many keys, as a long history of small values makes it: slow to read and write.
        nlohmann::json padding = nlohmann::json::object();
        for (int i = 0; padding.size() < 50000; ++i)
            padding["padding" + std::to_string(i)] = std::string(90, 'x');
        std::ofstream(file) << padding.dump();
    }

    std::vector<pid_t> apps;
    for (int copy = 0; copy < 3; ++copy) {
        auto environment = test::withoutBus(test::appEnvironment(home.path()), home.path());
        environment.push_back("QUAYMARK_INSTANCE_NAME=org.quaymark.Copy" + std::to_string(copy));
        apps.push_back(test::spawnChild(std::string(QUAYMARK_OUT_DIR) + "/quaymark", {"quaymark"},
                                        environment,
                                        (home / ("copy" + std::to_string(copy) + ".log")).string()));
    }
    struct Ended {
        std::vector<pid_t>& apps;
        const fs::path& home;
        ~Ended() {
            for (const pid_t app : apps)
                if (!test::exited(app)) {
                    ::kill(app, SIGKILL);
                    test::waitChild(app);
                }
            if (!HasFailure()) return;
            for (size_t copy = 0; copy < apps.size(); ++copy)
                std::cerr << "copy " << copy << " said:\n"
                          << test::readFile(home / ("copy" + std::to_string(copy) + ".log"));
        }
    } ended{apps, home.path()};
    // The copies scan before the servers come: a server that comes and goes reaches the history.
    const auto anyRecorded = [&] { return !PortStore::loadEvents(JsonFileDefaults(file)).empty(); };
    for (auto end = std::chrono::steady_clock::now() + 120s;
         !anyRecorded() && std::chrono::steady_clock::now() < end;) {
        test::ListenerProcess warmUp({"127.0.0.1:0"}, project.path());
        std::this_thread::sleep_for(3s);
    }
    ASSERT_TRUE(anyRecorded()) << "no copy recorded a server";
    std::this_thread::sleep_for(6s);

    // The second copy is stopped while it writes the file, for 15 s: it has read the file and holds
    // its lock, the others write without it. Let go, it is stopped again for 5 s as soon as it has
    // put its file in place, so the others read what it wrote before it goes on.
    std::thread stopper([&, pid = apps[1]] {
        for (auto end = std::chrono::steady_clock::now() + 30s;
             !writesTemporaryOf(pid, file) && std::chrono::steady_clock::now() < end;)
            std::this_thread::sleep_for(100us);
        ::kill(pid, SIGSTOP);
        std::this_thread::sleep_for(15s);
        const auto before = fileStamp(file);
        ::kill(pid, SIGCONT);
        for (auto end = std::chrono::steady_clock::now() + 10s;
             fileStamp(file) == before && std::chrono::steady_clock::now() < end;)
            std::this_thread::sleep_for(100us);
        ::kill(pid, SIGSTOP);
        std::this_thread::sleep_for(5s);
        ::kill(pid, SIGCONT);
    });
    // Server i runs from i to i + 7 seconds.
    constexpr int kServers = 30;
    std::vector<std::unique_ptr<test::ListenerProcess>> running(kServers);
    std::vector<Lived> lived;
    const auto start = std::chrono::steady_clock::now();
    for (int tick = 0; tick < kServers + 7; ++tick) {
        std::this_thread::sleep_until(start + std::chrono::seconds(tick));
        if (tick < kServers) {
            running[tick] = std::make_unique<test::ListenerProcess>(std::vector<std::string>{"127.0.0.1:0"},
                                                                    project.path());
            lived.push_back({running[tick]->pid(), running[tick]->ports().front()});
        }
        if (tick >= 7) running[tick - 7].reset();
    }
    stopper.join();
    // The last stop is seen by every copy, then they quit.
    std::this_thread::sleep_for(8s);
    for (const pid_t app : apps)
        ::kill(app, SIGTERM);
    for (const pid_t app : apps) {
        const auto status = test::exitWithin(app, 60s);
        EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
            << "a copy did not quit cleanly";
    }

    const auto events = PortStore::loadEvents(JsonFileDefaults(file));
    int lost = 0;
    for (const Lived& listener : lived) {
        for (const bool started : {true, false}) {
            if (recorded(events, listener, started)) continue;
            ++lost;
            ADD_FAILURE() << "no " << (started ? "start" : "stop") << " of port " << listener.port << " (pid "
                          << listener.pid << ")";
        }
    }
    EXPECT_EQ(lost, 0) << "of " << 2 * lived.size() << " events; " << events.size() << " in the history";
}
