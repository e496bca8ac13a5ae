#pragma once

#include <cstdint>

namespace quaymark {

// PIDs 1 and below are init, the caller's own process group or every process: never signalled.
bool isSignallablePid(int32_t pid);

// Sends `sig` to the process. Returns 0 on success, else the error number (EPERM for a PID that is
// never signalled). A stop is noted first (stop_journal.h).
int signalProcess(int32_t pid, int sig);

// Whether a process runs under the PID: one we may not signal counts, one that has exited and
// waits for its parent to collect it does not, though it still answers signals.
bool isProcessRunning(int32_t pid);

} // namespace quaymark
