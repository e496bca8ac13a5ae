#pragma once

#include <cstdint>

namespace quaymark {

// PIDs 1 and below are init, the caller's own process group or every process: never signalled.
bool isSignallablePid(int32_t pid);

// Sends `sig` to the process. Returns 0 on success, else the error number (EPERM for a PID that is
// never signalled).
int signalProcess(int32_t pid, int sig);

} // namespace quaymark
