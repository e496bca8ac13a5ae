#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quaymark {

// The command-line dispatcher: a status when the arguments are a command, none when the app is
// to start; 2 after a message when run as `berthctl` without a command where no display is
// reachable.
std::optional<int32_t> runCommandLine(const std::vector<std::string>& argv);

int32_t listPorts(bool all);
int32_t killPort(int64_t port);
int32_t openPort(int64_t port);
int32_t writeError(const std::string& message);
// Flushes standard output; the status, or 1 after a message on standard error when any of the
// output could not be written.
int32_t finishOutput(int32_t status);

// The shell command that links the running executable as /usr/local/bin/berthctl.
std::string installCommandText();

// Hands over to the app module; returns the process's exit status.
int startApp(int argc, char** argv);

} // namespace quaymark
