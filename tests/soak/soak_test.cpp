// The built app under a seeded random walk of input for a fixed time, while 50 listeners of a
// helper start and stop every second and the desktop's colour scheme flips between light and
// dark. It passes when the app is still alive and answering at the end, no sanitizer report was
// written, and standard error holds no Qt warning about deleted objects.
//
// QUAYMARK_SOAK_SECONDS (60) and QUAYMARK_SOAK_SEED (a fixed one) choose the run; the seed is
// printed at the start and again on failure, so a failing walk can be replayed. With
// QUAYMARK_SOAK_TRACE set, every step is printed as it happens.
#include "random_walk.h"
#include "support/child_process.h"
#include "support/listener_process.h"
#include "support/temp_dir.h"
#include "tray_desktop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <stop_token>
#include <thread>

namespace quaymark::test {
extern bool soakIsolated;
}

using namespace quaymark::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr uint64_t kFixedSeed = 20240530;
constexpr size_t kListeners = 50;
const char* const kInstance = "org.quaymark.Soak";

uint64_t environmentNumber(const char* name, uint64_t fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

// Listeners of the helper that come and go: each slot listens from a project folder of its own,
// some as web servers, some on every interface; every step flips each slot with even odds, so a
// new listener has a new process and port.
class Churn {
  public:
    Churn() {
        for (size_t i = 0; i < kListeners; ++i)
            fs::create_directories(projects_ / ("app" + std::to_string(i)));
        slots_.resize(kListeners);
    }

    void step(std::mt19937_64& random) {
        for (size_t i = 0; i < kListeners; ++i) {
            if (random() % 2) continue;
            if (slots_[i]) {
                slots_[i].reset();
                continue;
            }
            std::vector<std::string> args{"--label=app" + std::to_string(i)};
            if (i % 3 == 0) args.push_back("--http");
            args.push_back(i % 5 == 0 ? "0.0.0.0:0" : "127.0.0.1:0");
            try {
                slots_[i] = std::make_unique<ListenerProcess>(args, projects_ / ("app" + std::to_string(i)));
                ++started_;
            } catch (const std::exception&) {
                // A port or a process the machine cannot give right now: the slot tries again.
            }
        }
    }
    int started() const { return started_; }

  private:
    TempDir projects_;
    std::vector<std::unique_ptr<ListenerProcess>> slots_;
    int started_ = 0;
};

// The desktop portal's settings, whose colour scheme the soak flips.
class SettingsPortal {
  public:
    SettingsPortal() {
        pid_ = spawnChild("/usr/bin/python3",
                          {"python3", std::string(QUAYMARK_TEST_SUPPORT_DIR) + "/fake_settings_portal.py"},
                          currentEnvironment());
        up_ = waitUntil([] {
            return QDBusConnection::sessionBus()
                .interface()
                ->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop"))
                .value();
        });
    }
    ~SettingsPortal() {
        kill(pid_, SIGTERM);
        waitChild(pid_);
    }
    bool isUp() const { return up_; }
    // 1: dark, 2: light.
    void setColorScheme(uint scheme) const {
        auto call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                                   QStringLiteral("/org/freedesktop/portal/desktop"),
                                                   QStringLiteral("org.quaymark.test.FakeSettings"),
                                                   QStringLiteral("Set"));
        call << QStringLiteral("color-scheme") << scheme;
        QDBusConnection::sessionBus().call(call, QDBus::Block, 2000);
    }

  private:
    pid_t pid_ = -1;
    bool up_ = false;
};

// The app answers on the bus: its main loop runs.
bool answers() {
    auto call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kInstance), QStringLiteral("/org/quaymark/Quaymark"),
        QStringLiteral("org.quaymark.Quaymark.Intents"), QStringLiteral("ListDevPorts"));
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 30000).type() == QDBusMessage::ReplyMessage;
}

// Qt's warnings about objects used or deleted at the wrong moment.
std::vector<std::string> deletionWarnings(const std::string& log) {
    static const std::regex pattern("deleted|destroyed|dangling", std::regex::icase);
    std::vector<std::string> found;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, pattern)) found.push_back(line);
    return found;
}

// The reports in the folder; a file with only the statistics of suppressed leaks is none.
std::string sanitizerReports(const fs::path& folder) {
    std::string reports;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path());
        const std::string text(std::istreambuf_iterator<char>(in), {});
        if (text.find("ERROR: ") != std::string::npos || text.find("runtime error") != std::string::npos)
            reports += "--- " + entry.path().filename().string() + "\n" + text;
    }
    return reports;
}

} // namespace

TEST(Soak, ARandomWalkOfInputLeavesTheAppAliveAndClean) {
    if (!soakIsolated) GTEST_SKIP() << "no PID and network namespaces of its own (unshare)";
    if (!hasDesktop) GTEST_SKIP() << "no private bus, X server or window manager";
    ASSERT_TRUE(windowManagerUp) << "the window manager did not come up";

    const auto seconds = std::chrono::seconds(environmentNumber("QUAYMARK_SOAK_SECONDS", 60));
    const uint64_t seed = environmentNumber("QUAYMARK_SOAK_SEED", kFixedSeed);
    std::printf("soak: seed %llu for %llds (QUAYMARK_SOAK_SEED=%llu replays this walk)\n",
                static_cast<unsigned long long>(seed), static_cast<long long>(seconds.count()),
                static_cast<unsigned long long>(seed));
    std::fflush(stdout);
    SCOPED_TRACE("soak seed " + std::to_string(seed) + " (set QUAYMARK_SOAK_SEED to replay)");

    // Sanitizer reports go to files here instead of standard error.
    TempDir reports;
    const auto sanitizerOptions = [&](const char* name, const char* base) {
        const char* inherited = std::getenv(name);
        return std::string(name) + "=" + (inherited && *inherited ? inherited : base) +
               ":log_path=" + (reports.path() / "report").string();
    };
    FakeWatcher watcher;
    SettingsPortal portal;
    ASSERT_TRUE(portal.isUp()) << "the fake desktop portal did not come up";
    TrayApp app({}, R"({"hasSeenWelcome": true})",
                {"QUAYMARK_REDUCE_MOTION=0", std::string("QUAYMARK_INSTANCE_NAME=") + kInstance,
                 sanitizerOptions("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1"),
                 sanitizerOptions("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")});
    std::printf("soak: the app runs as process %d\n", app.pid());
    ASSERT_TRUE(waitUntil([&] { return !watcher.items().isEmpty(); }, 60s)) << "no tray item came up";
    ASSERT_TRUE(waitUntil(mainWindowShown, 60s)) << "the window did not show";

    // The listeners come and go on a thread of their own, once a second whatever the walk does.
    Churn churn;
    std::jthread churning([&churn, seed](std::stop_token stop) {
        std::mt19937_64 random(seed ^ 0x5eedu);
        for (auto next = std::chrono::steady_clock::now(); !stop.stop_requested(); next += 1s) {
            churn.step(random);
            std::this_thread::sleep_until(next + 1s);
        }
    });

    // A second start hands over to the app and ends; one that does not end is stopped.
    RandomWalk walk(seed, {[&] { watcher.activate(); }, [&] { app.runAgain({}, 30s); }});
    uint scheme = 2;
    int flips = 0;
    const auto start = std::chrono::steady_clock::now();
    auto nextFlip = start + 3s;
    bool alive = true;
    while (std::chrono::steady_clock::now() - start < seconds) {
        if (app.exitStatus() != -1) {
            alive = false;
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= nextFlip) {
            scheme = scheme == 2 ? 1 : 2;
            portal.setColorScheme(scheme);
            ++flips;
            nextFlip += std::chrono::milliseconds(3000 + walk.random()() % 4000);
        }
        walk.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + walk.random()() % 100));
    }
    churning.request_stop();
    churning.join();
    std::printf("soak: %d steps, %d listeners started, %d colour flips\n", walk.steps(), churn.started(),
                flips);

    const std::string recent = "the last steps:\n" + walk.recent();
    EXPECT_TRUE(alive) << "the app ended with status " << app.exitStatus() << "; its standard error:\n"
                       << app.standardError() << "\n"
                       << recent;
    EXPECT_TRUE(alive && answers()) << "the app does not answer on the bus\n" << recent;
    // Leaks are reported as the app ends.
    app.stop(60s);
    const std::string log = app.standardError();
    const auto warnings = deletionWarnings(log);
    EXPECT_TRUE(warnings.empty()) << warnings.size() << " warnings, the first: " << warnings.front() << "\n"
                                  << recent;
    const std::string written = sanitizerReports(reports.path());
    EXPECT_TRUE(written.empty()) << written << "\n" << recent;
    if (HasFailure()) std::printf("soak: failed with seed %llu\n", static_cast<unsigned long long>(seed));
}
