#include "os/process_signal.h"

#include "os/pidfd.h"
#include "os/stop_journal.h"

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
    if (isStopSignal(sig)) noteStop(pid);
    return ::kill(pid, sig) == 0 ? 0 : errno;
}

bool isProcessRunning(int32_t pid) {
    const int probe = signalProcess(pid, 0);
    if (probe != 0 && probe != EPERM) return false;
    // An exited process that was not collected yet still takes signals; its pidfd knows better.
    if (const UniqueFd pidfd = openPidfd(pid)) return !pidfdExitsWithin(pidfd, std::chrono::milliseconds(0));
    return errno != ESRCH;
}

} // namespace quaymark
