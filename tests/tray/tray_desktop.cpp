#include "tray_desktop.h"

#include "support/child_process.h"
#include "support/run_program.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <xcb/xcb.h>

namespace quaymark::test {

namespace {
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kControl = QStringLiteral("org.quaymark.test.FakeWatcher");

QDBusMessage control(const QString& method) {
    return QDBusMessage::createMethodCall(kWatcher, "/StatusNotifierWatcher", kControl, method);
}
} // namespace

bool waitUntil(const std::function<bool()>& condition, std::chrono::seconds deadline) {
    auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

bool waitForWindowManager(pid_t& windowManager) {
    bool ended = false;
    bool up = waitUntil(
        [&] {
            if (ended || waitpid(windowManager, nullptr, WNOHANG) == windowManager) {
                ended = true;
                return true;
            }
            xcb_connection_t* c = xcb_connect(nullptr, nullptr);
            if (xcb_connection_has_error(c)) {
                xcb_disconnect(c);
                return false;
            }
            xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
            static const char kName[] = "_NET_SUPPORTING_WM_CHECK";
            auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof(kName) - 1, kName), nullptr);
            bool found = false;
            if (atom) {
                auto* prop = xcb_get_property_reply(
                    c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
                found = prop && xcb_get_property_value_length(prop) > 0;
                free(prop);
                free(atom);
            }
            xcb_disconnect(c);
            return found;
        },
        std::chrono::seconds(30));
    if (ended) windowManager = -1;
    return up && !ended;
}

bool windowShown(const std::string& titlePattern) {
    auto result = runProgram("/usr/bin/xdotool", {"search", "--onlyvisible", "--name", titlePattern});
    return result.exitStatus == 0 && !result.out.empty();
}

FakeWatcher::FakeWatcher() {
    pid_ =
        spawnChild("/usr/bin/python3",
                   {"python3", std::string(QUAYMARK_TEST_SUPPORT_DIR) + "/fake_status_notifier_watcher.py"},
                   currentEnvironment());
    if (!waitUntil(
            [] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(kWatcher).value(); }))
        throw std::runtime_error("the fake tray did not come up");
}

FakeWatcher::~FakeWatcher() {
    kill(pid_, SIGTERM);
    waitChild(pid_);
}

QStringList FakeWatcher::items() const {
    QDBusReply<QStringList> reply = QDBusConnection::sessionBus().call(control("Items"));
    return reply.isValid() ? reply.value() : QStringList();
}

void FakeWatcher::activate(int index) const {
    QDBusConnection::sessionBus().call(control("Activate") << index);
}

QString FakeWatcher::toolTip(int index) const {
    QDBusReply<QString> reply = QDBusConnection::sessionBus().call(control("ToolTip") << index);
    return reply.isValid() ? reply.value() : QString();
}

TrayApp::TrayApp(const std::vector<std::string>& arguments, const std::string& defaultsJson,
                 std::vector<std::string> extraEnvironment)
    : extraEnvironment_(std::move(extraEnvironment)) {
    if (!defaultsJson.empty()) home_.write(".config/quaymark/defaults.json", defaultsJson);
    std::vector<std::string> argv{"quaymark"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    pid_ = spawnChild(std::string(QUAYMARK_OUT_DIR) + "/quaymark", argv, environment(),
                      (home_.path() / "stderr.log").string());
}

std::string TrayApp::standardError() const {
    std::ifstream in(home_.path() / "stderr.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TrayApp::~TrayApp() {
    if (exitStatus() != -1) return;
    kill(pid_, SIGTERM);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (exitStatus() == -1 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (exitStatus() == -1) {
        kill(pid_, SIGKILL);
        waitChild(pid_);
    }
}

int TrayApp::exitStatus() {
    if (status_ != -1) return status_;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    return status_;
}

int TrayApp::runAgain(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv{"quaymark"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    pid_t pid = spawnChild(std::string(QUAYMARK_OUT_DIR) + "/quaymark", argv, environment());
    int status = waitChild(pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

std::vector<std::string> TrayApp::environment() const {
    std::vector<std::string> env;
    for (const auto& entry : currentEnvironment()) {
        std::string name = entry.substr(0, entry.find('='));
        if (name == "QT_QPA_PLATFORM" || name == "HOME" || name.rfind("XDG_", 0) == 0) continue;
        env.push_back(entry);
    }
    const auto& home = home_.path();
    env.push_back("HOME=" + home.string());
    env.push_back("XDG_CONFIG_HOME=" + (home / ".config").string());
    env.push_back("XDG_STATE_HOME=" + (home / ".local/state").string());
    env.push_back("XDG_RUNTIME_DIR=" + home.string());
    env.push_back("QUAYMARK_REDUCE_MOTION=1");
    env.insert(env.end(), extraEnvironment_.begin(), extraEnvironment_.end());
    return env;
}

} // namespace quaymark::test
