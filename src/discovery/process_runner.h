#pragma once

// Callers find what they run through the tool table.
#include "os/tool_paths.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quaymark {

// Name and value of an environment variable set for one child only.
using EnvironmentOverride = std::pair<std::string, std::string>;

// Far above what any tool we run prints (5,000 sockets give a few hundred kB), low enough that a
// tool that floods its output cannot exhaust memory.
inline constexpr std::size_t kDefaultOutputLimit = std::size_t{16} << 20;

// How one run is made; callers name what they change: `{.mergeStderr = true, .timeout = 4s}`.
struct RunOptions {
    // Standard error into the same text as standard output; otherwise it goes to the null device.
    bool mergeStderr = false;
    std::chrono::milliseconds timeout = std::chrono::seconds(5);
    // Added to the caller's environment, replacing variables of the same name.
    std::vector<EnvironmentOverride> environment = {};
    // Bytes kept of the output; a run that prints more is stopped.
    std::size_t outputLimit = kDefaultOutputLimit;
    // A session of its own, away from any terminal of ours (an interactive shell would take it).
    bool ownSession = false;
};

// How a run ended.
enum class RunEnd {
    exited,        // the program exited; `status` is its exit status
    signalled,     // a signal ended the program; `status` is the signal's number
    timedOut,      // still running at the time-out, so stopped
    couldNotStart, // no process was started
    outputLimit,   // printed more than the output limit, so stopped
};

struct RunResult {
    // What the program printed, decoded as UTF-8 with bad sequences replaced. At a time-out or
    // the output limit, what arrived before the run was stopped (at most the limit).
    std::string output;
    RunEnd end = RunEnd::couldNotStart;
    // Exit status or signal number; -1 when the program exited but its status was taken by
    // someone else.
    int status = 0;

    bool succeeded() const { return end == RunEnd::exited && status == 0; }
};

// Runs an executable (no shell) with standard input on the null device. Never hangs: at the
// time-out or the output limit the child's process group gets SIGTERM, then SIGKILL after a short
// grace, and reading stops.
RunResult runCommand(const std::string& executable, const std::vector<std::string>& arguments,
                     const RunOptions& options = {});

// The output for callers that read only the text: everything printed whatever the exit status
// (a time-out keeps what came before it), but nothing of a run cut off at the output limit, as
// such a run failed.
std::string outputText(RunResult result);

} // namespace quaymark
