#pragma once

#include "os/unique_fd.h"

#include <chrono>
#include <sys/types.h>

namespace quaymark {

// A descriptor that refers to one process for as long as it is held, so a PID reused by another
// process is never mistaken for it. Nothing held (errno set) where the kernel has no pidfds or the
// process is gone (ESRCH).
UniqueFd openPidfd(pid_t pid);

// Whether the process of a pidfd has exited (collected or not) within the wait; 0 looks once.
bool pidfdExitsWithin(const UniqueFd& pidfd, std::chrono::milliseconds wait);

} // namespace quaymark
