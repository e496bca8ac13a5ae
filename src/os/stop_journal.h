#pragma once

#include <chrono>
#include <cstdint>

namespace quaymark {

// The stops this system sends (the app's and the command line's), kept for a while in a file of
// the user's by the session of the process stopped. A command the app starts leads a session of
// its own, so when it exits with a failure after one of its processes was stopped, the stop is
// what ended it: a wrapper (npm) fails when its server dies by a signal.

// Whether a signal ends a process as a stop does: SIGTERM, SIGINT, SIGKILL or SIGHUP.
bool isStopSignal(int signal);

// Notes, before it is sent, that a stop goes to the process. Best effort: a process or a file
// that cannot be read or written notes nothing.
void noteStop(int32_t pid);

// Whether a stop went to a process of the session at the time given or later.
bool stopNotedSince(int32_t session, std::chrono::system_clock::time_point since);

} // namespace quaymark
