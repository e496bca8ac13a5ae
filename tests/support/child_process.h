#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace quaymark::test {

// Starts `path` with exactly this argument vector and environment ("KEY=VALUE" strings) and
// returns its PID; throws when it cannot be started. With `stderrPath`, standard error goes to
// that file instead of ours; with `folder`, it starts there.
pid_t spawnChild(const std::string& path, const std::vector<std::string>& argv,
                 const std::vector<std::string>& env, const std::string& stderrPath = "",
                 const std::string& folder = "");

// Waits for a child of ours and returns its raw wait status.
int waitChild(pid_t pid);
// Waits for each of them, in order; their raw wait statuses.
std::vector<int> waitChildren(const std::vector<pid_t>& pids);

// This process's environment as "KEY=VALUE" strings, plus `extra`.
std::vector<std::string> currentEnvironment(const std::vector<std::string>& extra = {});

} // namespace quaymark::test
