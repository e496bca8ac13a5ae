#include "platform/linux/quit_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace quaymark {

namespace {
int writeEnd = -1;

void forwardSignal(int signal) {
    int saved = errno;
    unsigned char byte = static_cast<unsigned char>(signal);
    if (writeEnd >= 0) {
        ssize_t n = ::write(writeEnd, &byte, 1); // a full pipe already holds a pending quit
        (void)n;
    }
    errno = saved;
}
} // namespace

static_assert(SIGTERM == 15 && SIGINT == 2 && SIGHUP == 1);

QuitSignals::QuitSignals(std::function<void(int)> onSignal) : onSignal_(std::move(onSignal)) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    readEnd_.reset(fds[0]);
    writeEnd_.reset(fds[1]);
    writeEnd = writeEnd_.get();
    notifier_ = std::make_unique<QSocketNotifier>(readEnd_.get(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { drain(); });
    for (int sig : kSignals) {
        struct sigaction action {};
        action.sa_handler = forwardSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(sig, &action, nullptr);
    }
}

QuitSignals::~QuitSignals() {
    // The handlers stay: quitting is already under way, and a later quit signal (a session
    // manager sends more than one) must not end the process by signal on its way out. With no
    // pipe they do nothing; programs started later get the default back when they exec.
    writeEnd = -1;
    notifier_.reset();
}

void QuitSignals::drain() {
    unsigned char bytes[64];
    ssize_t n;
    while ((n = ::read(readEnd_.get(), bytes, sizeof bytes)) > 0)
        for (ssize_t i = 0; i < n; ++i)
            if (onSignal_) onSignal_(bytes[i]);
}

} // namespace quaymark
