#include "discovery/process_signal.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quaymark {

bool isSignallablePid(int32_t pid) {
    return pid > 1;
}

int signalProcess(int32_t pid, int sig) {
    if (!isSignallablePid(pid)) return EPERM;
    return ::kill(pid, sig) == 0 ? 0 : errno;
}

bool isProcessRunning(int32_t pid) {
    const int probe = signalProcess(pid, 0);
    if (probe != 0 && probe != EPERM) return false;
#ifdef SYS_pidfd_open
    // A pidfd reads as ready once its process has exited, whether or not it was collected.
    if (const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); pidfd >= 0) {
        pollfd ended{pidfd, POLLIN, 0};
        const bool exited = ::poll(&ended, 1, 0) > 0;
        ::close(pidfd);
        return !exited;
    }
    if (errno == ESRCH) return false;
#endif
    return true;
}

} // namespace quaymark
