#pragma once

#include <sys/types.h>

namespace quaymark::test {

// Starts Xvfb on a display it chooses and returns that display's number; -1 when it fails.
int startXvfb(pid_t& pid);

} // namespace quaymark::test
