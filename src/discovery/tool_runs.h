#pragma once

#include <chrono>
#include <sys/types.h>

// The tool runs going on (each in a process group of its own), so that quitting ends them instead
// of waiting for them: a `docker stop` of 30 seconds must not hold up a logout.
namespace quaymark::ToolRuns {

// Records a started run's process group. False once runs are abandoned: the caller ends it.
bool add(pid_t group);
// Forgets a run's group; called before its leader is collected, so no recycled PID is signalled.
void remove(pid_t group);
// Whether runs are abandoned; no new run starts then.
bool abandoned();

// SIGTERM to every run still going, SIGKILL after the grace to those that remain; runs asked for
// afterwards do not start. The runner then returns each at once.
void abandonAll(std::chrono::milliseconds grace = std::chrono::milliseconds(500));

} // namespace quaymark::ToolRuns
