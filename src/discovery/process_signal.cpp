#include "discovery/process_signal.h"

#include <cerrno>
#include <csignal>

namespace quaymark {

bool isSignallablePid(int32_t pid) {
    return pid > 1;
}

int signalProcess(int32_t pid, int sig) {
    if (!isSignallablePid(pid)) return EPERM;
    return ::kill(pid, sig) == 0 ? 0 : errno;
}

} // namespace quaymark
