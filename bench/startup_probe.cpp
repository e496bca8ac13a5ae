// Starts a program and measures, from just before it is started, how long until its tray icon is
// registered with the StatusNotifierWatcher on the session bus and until its first window is
// mapped on the X display. Prints "tray_ms=<n> window_ms=<n>" (-1 for what did not happen within
// the time limit), then ends the program with SIGTERM.
// Usage: bench_startup_probe [--limit=<seconds>] -- program [arguments...]
#include <QCoreApplication>
#include <QDBusConnection>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

class Probe : public QObject {
    Q_OBJECT

  public:
    Clock::time_point start;
    double trayMs = -1;
    double windowMs = -1;

    bool done() const { return trayMs >= 0 && windowMs >= 0; }

  public slots:
    void itemRegistered(const QString&) {
        if (trayMs < 0) trayMs = msSince(start);
        if (done()) QCoreApplication::quit();
    }
};

int main(int argc, char** argv) {
    int limitSeconds = 20;
    int first = 1;
    for (; first < argc; ++first) {
        if (std::strncmp(argv[first], "--limit=", 8) == 0) limitSeconds = std::atoi(argv[first] + 8);
        if (std::strcmp(argv[first], "--") == 0) {
            ++first;
            break;
        }
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: %s [--limit=<seconds>] -- program [arguments...]\n", argv[0]);
        return 2;
    }
    QCoreApplication app(argc, argv);
    Probe probe;

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.connect(QString(), "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                     "StatusNotifierItemRegistered", &probe, SLOT(itemRegistered(QString)))) {
        std::fprintf(stderr, "no session bus\n");
        return 2;
    }

    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);
    QSocketNotifier xEvents(xcb_get_file_descriptor(x), QSocketNotifier::Read);
    auto drain = [&] {
        while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
            // The first window a window manager does not place itself (not a tooltip or menu).
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && probe.windowMs < 0 &&
                !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect)
                probe.windowMs = msSince(probe.start);
            std::free(event);
        }
        if (probe.done()) QCoreApplication::quit();
    };
    QObject::connect(&xEvents, &QSocketNotifier::activated, drain);

    std::vector<char*> args(argv + first, argv + argc);
    args.push_back(nullptr);
    pid_t child = -1;
    probe.start = Clock::now();
    if (posix_spawn(&child, args[0], nullptr, nullptr, args.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", args[0]);
        return 2;
    }
    QTimer::singleShot(std::chrono::seconds(limitSeconds), &app, &QCoreApplication::quit);
    QCoreApplication::exec();
    drain();

    std::printf("tray_ms=%.1f window_ms=%.1f\n", probe.trayMs, probe.windowMs);
    std::fflush(stdout);
    ::kill(child, SIGTERM);
    for (int waited = 0; waited < 100; ++waited) {
        if (::waitpid(child, nullptr, WNOHANG) == child) return 0;
        ::usleep(50000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return 0;
}

#include "startup_probe.moc"
