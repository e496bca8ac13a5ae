/*
 * Opens a pidfd by raw system call where its number is defined, else fails with ENOSYS; a pidfd is
 * then polled until its process exits or the wait runs out, with the time left worked out again
 * after each interruption.
 */
#include "os/pidfd.h"

#include <algorithm>
#include <poll.h>
#include <sys/syscall.h>

namespace quaymark {

UniqueFd openPidfd(pid_t pid) {
#ifdef SYS_pidfd_open
    return UniqueFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
#else
    (void)pid;
    errno = ENOSYS;
    return UniqueFd();
#endif
}

bool pidfdExitsWithin(const UniqueFd& pidfd, std::chrono::milliseconds wait) {
    // A pidfd reads as ready once its process has exited.
    const auto until = std::chrono::steady_clock::now() + wait;
    pollfd ready{pidfd.get(), POLLIN, 0};
    for (;;) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        // Rounded up, so 0.4 ms left waits 1 ms rather than 0; once past the deadline it polls
        // with 0, which is one look.
        const int n = ::poll(&ready, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (n >= 0) return n > 0;
        if (errno != EINTR) return false;
    }
}

} // namespace quaymark
