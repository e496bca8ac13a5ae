#include "tray_desktop.h"

#include "support/child_process.h"
#include "support/run_program.h"
#include "support/x_server.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <xcb/xcb.h>

namespace quaymark::test {

// True only when a private bus was set up and both Xvfb and openbox are installed; it stays true
// even when every start attempt fails.
bool hasDesktop = false;
bool windowManagerUp = false;

namespace {
// The fake tray owns this well-known name; kControl is the interface on the same object that tests
// use to query and press it.
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kControl = QStringLiteral("org.quaymark.test.FakeWatcher");

QDBusMessage control(const QString& method) {
    return QDBusMessage::createMethodCall(kWatcher, "/StatusNotifierWatcher", kControl, method);
}
// -1 means nothing running, which stop() relies on.
pid_t xvfb = -1, openbox = -1;

// The arguments are taken by value so data() gives the non-const char pointers execvp wants; a
// child whose exec fails exits 127.
pid_t start(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Resetting to -1 after reaping makes a second stop a no-op.
void stop(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// The window manager's usual settings with one desktop: a wheel turned or keys pressed over the
// desktop then never move the app's windows out of sight onto another one.
std::vector<std::string> windowManagerCommand() {
    // Static, so the folder and its rc.xml live as long as the program and openbox can keep
    // reading it.
    static TempDir folder;
    std::ifstream in("/etc/xdg/openbox/rc.xml");
    std::string config(std::istreambuf_iterator<char>(in), {});
    const auto number = config.find("<number>");
    const auto end = config.find("</number>", number);
    // Without both tags openbox runs with its own settings.
    if (number == std::string::npos || end == std::string::npos) return {"openbox", "--sm-disable"};
    // Replaces everything from the first "<number>" up to "</number>", so "<number>4</number>"
    // becomes "<number>1</number>".
    config.replace(number, end - number, "<number>1");
    folder.write("rc.xml", config);
    return {"openbox", "--sm-disable", "--config-file", (folder.path() / "rc.xml").string()};
}

} // namespace

void startDesktop(bool privateBus) {
    const bool tools = std::system("command -v Xvfb openbox >/dev/null 2>&1") == 0;
    hasDesktop = privateBus && tools;
    // Without it the apps started later could pick a Wayland display instead of the X server set
    // in DISPLAY.
    unsetenv("WAYLAND_DISPLAY");
    // Servers started side by side by parallel tests may race for a display; start again then.
    for (int attempt = 0; hasDesktop && attempt < 4; ++attempt) {
        // Each attempt first clears whatever the previous one left running.
        stop(openbox);
        stop(xvfb);
        const int display = startXvfb(xvfb);
        // A failed Xvfb start still uses up one of the four attempts; after four failures
        // windowManagerUp stays false, which tray_app_test's REQUIRE_DESKTOP asserts on.
        if (display < 0) continue;
        setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
        openbox = start(windowManagerCommand());
        if ((windowManagerUp = waitForWindowManager(openbox))) break;
    }
}

void stopDesktop() {
    stop(openbox);
    stop(xvfb);
}

// Polls every 50 ms, then checks once more after the deadline so a condition that turns true at
// the last moment still counts.
bool waitUntil(const std::function<bool()>& condition, std::chrono::seconds deadline) {
    auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

// Waits up to 30 seconds for the root window's _NET_SUPPORTING_WM_CHECK property, which a window
// manager following EWMH sets once it runs; a fresh X connection is made on each poll.
bool waitForWindowManager(pid_t& windowManager) {
    bool ended = false;
    bool up = waitUntil(
        [&] {
            // A window manager that has exited ends the wait at once instead of polling for the
            // full 30 seconds; WNOHANG keeps each check from blocking.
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
            // The length excludes the terminating null; the 0 asks for the atom to be created if
            // it does not exist yet.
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
    // The process was already reaped, so -1 keeps stop() from signalling or waiting on it again.
    if (ended) windowManager = -1;
    return up && !ended;
}

bool windowShown(const std::string& titlePattern) {
    // The pattern is a regular expression, which is why callers anchor titles with ^ and $.
    auto result = runProgram("/usr/bin/xdotool", {"search", "--onlyvisible", "--name", titlePattern});
    return result.exitStatus == 0 && !result.out.empty();
}

FakeWatcher::FakeWatcher() {
    pid_ =
        spawnChild("/usr/bin/python3",
                   {"python3", std::string(QUAYMARK_TEST_SUPPORT_DIR) + "/fake_status_notifier_watcher.py"},
                   currentEnvironment());
    // Throws when the fake tray never takes its bus name, so a test fails at construction instead
    // of waiting on a tray that is not there.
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
    // An empty list when there is no reply keeps iconRegistered polling.
    return reply.isValid() ? reply.value() : QStringList();
}

// activateTwiceForOneClick leaves this pause out on purpose, so its two calls land within that
// window.
void FakeWatcher::activate(int index) const {
    // Past the app's same-click window, counted from whatever it handled last.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    QDBusConnection::sessionBus().call(control("Activate") << index);
}

void FakeWatcher::press(const QString& method, int index) const {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    QDBusConnection::sessionBus().call(control("Press") << index << method);
}

QString FakeWatcher::menuPath(int index) const {
    QDBusReply<QString> reply = QDBusConnection::sessionBus().call(control("MenuPath") << index);
    // A distinct text when there is no reply, so a test expecting an empty menu path cannot pass
    // on a failed call.
    return reply.isValid() ? reply.value() : QStringLiteral("(no answer)");
}

void FakeWatcher::activateTwiceForOneClick(int index) const {
    QDBusConnection::sessionBus().call(control("Activate") << index);
    QDBusConnection::sessionBus().call(control("Activate") << index);
}

QString FakeWatcher::toolTip(int index) const {
    QDBusReply<QString> reply = QDBusConnection::sessionBus().call(control("ToolTip") << index);
    return reply.isValid() ? reply.value() : QString();
}

// The defaults file is written before the spawn so the app reads it at launch; an empty string
// writes none, which tests use for a first run.
TrayApp::TrayApp(const std::vector<std::string>& arguments, const std::string& defaultsJson,
                 std::vector<std::string> extraEnvironment)
    : extraEnvironment_(std::move(extraEnvironment)) {
    if (!defaultsJson.empty()) home_.write(".config/quaymark/defaults.json", defaultsJson);
    std::vector<std::string> argv{"quaymark"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    pid_ = spawnChild(std::string(QUAYMARK_OUT_DIR) + "/quaymark", argv, environment(),
                      (home_.path() / "stderr.log").string());
}

// Reads the whole log anew on each call, so polling callers see lines written since.
std::string TrayApp::standardError() const {
    std::ifstream in(home_.path() / "stderr.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TrayApp::~TrayApp() {
    stop();
}

// Returns at once if the app already ended; otherwise SIGTERM, polling every 20 ms for up to
// patience, then SIGKILL with the status recorded as 128 plus SIGKILL, 137 on Linux.
void TrayApp::stop(std::chrono::seconds patience) {
    if (exitStatus() != -1) return;
    kill(pid_, SIGTERM);
    auto end = std::chrono::steady_clock::now() + patience;
    while (exitStatus() == -1 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (exitStatus() == -1) {
        kill(pid_, SIGKILL);
        waitChild(pid_);
        status_ = 128 + SIGKILL;
    }
}

// -1 while the app runs. The status is cached once reaped because waitpid reports a child only
// once; an exit gives its code and any other end gives 128.
int TrayApp::exitStatus() {
    if (status_ != -1) return status_;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    return status_;
}

// Uses the same home and XDG folders as the first instance, without a stderr log. Past limit the
// run is killed, so the result is the exit code or 128 plus the signal, for example 137.
int TrayApp::runAgain(const std::vector<std::string>& arguments, std::chrono::seconds limit) const {
    std::vector<std::string> argv{"quaymark"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    pid_t pid = spawnChild(std::string(QUAYMARK_OUT_DIR) + "/quaymark", argv, environment());
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() >= end) {
            kill(pid, SIGKILL);
            status = waitChild(pid);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

std::vector<std::string> TrayApp::environment() const {
    const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> env;
    for (const auto& entry : currentEnvironment()) {
        std::string name = nameOf(entry);
        // Dropping every XDG_ variable also drops XDG_SESSION_TYPE, so only extraEnvironment can
        // set it, as the hot-key test does with XDG_SESSION_TYPE=wayland.
        if (name == "QT_QPA_PLATFORM" || name == "HOME" || name.rfind("XDG_", 0) == 0) continue;
        env.push_back(entry);
    }
    const auto& home = home_.path();
    env.push_back("HOME=" + home.string());
    env.push_back("XDG_CONFIG_HOME=" + (home / ".config").string());
    env.push_back("XDG_STATE_HOME=" + (home / ".local/state").string());
    // The runtime folder is also the temporary home, so each TrayApp has its own.
    env.push_back("XDG_RUNTIME_DIR=" + home.string());
    env.push_back("QUAYMARK_REDUCE_MOTION=1");
    // The extra variables take the place of any of the same name.
    std::erase_if(env, [&](const std::string& entry) {
        return std::any_of(extraEnvironment_.begin(), extraEnvironment_.end(),
                           [&](const std::string& extra) { return nameOf(extra) == nameOf(entry); });
    });
    env.insert(env.end(), extraEnvironment_.begin(), extraEnvironment_.end());
    return env;
}

} // namespace quaymark::test
