#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quaymark {

// Runs an executable (no shell) and returns what it printed on standard output (and standard
// error when mergeStderr is set), decoded as UTF-8 with bad sequences replaced. Never hangs:
// at the time-out the child's process group gets SIGTERM, then SIGKILL after a short grace, and
// reading stops. Empty text when the program cannot be started.
std::string runCommand(const std::string& executable, const std::vector<std::string>& arguments,
                       bool mergeStderr, double timeoutSeconds);

// First path in the list that names an executable file.
std::optional<std::string> firstExecutablePath(const std::vector<std::string>& candidates);

// The container engine's command-line tool.
std::optional<std::string> dockerExecutable();

} // namespace quaymark
