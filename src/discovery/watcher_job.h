#pragma once

#include "discovery/restart_command.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quaymark {

// The job a watched server belongs to, when a watcher runs it (isWatcher, isWatchersChild): `job`,
// what starts the server again (readRestartCommand), when that is a process above it, with its
// command line to name it. A stop of the server alone would not hold: the watcher starts it
// again at the next change, so the whole job goes. None for a server no watcher runs.
struct WatcherJob {
    int32_t pid = 0;
    std::string commandLine;
};
std::optional<WatcherJob> watcherJob(int32_t pid, const RestartCommand& job);

} // namespace quaymark
