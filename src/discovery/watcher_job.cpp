#include "discovery/watcher_job.h"

#include "discovery/job_watchers.h"
#include "discovery/process_arguments.h"
#include "os/proc_root.h"

namespace quaymark {

namespace {
constexpr int kMostAncestors = 64;

std::optional<std::vector<std::string>> argumentsOf(int32_t pid) {
    const auto cmdline = readProcFile(pid, "cmdline");
    return cmdline ? argumentsOfCmdline(*cmdline) : std::nullopt;
}
} // namespace

std::optional<WatcherJob> watcherJob(int32_t pid, const RestartCommand& job) {
    const bool above =
        job.source == RestartCommand::Source::ancestor || job.source == RestartCommand::Source::gone;
    if (!above || job.pid == pid || job.pid <= 1) return std::nullopt;
    const auto named = [&]() -> std::optional<WatcherJob> {
        return WatcherJob{job.pid, ProcessArguments::shellQuoted(job.arguments)};
    };
    const auto environ = readProcFile(pid, "environ");
    if (environ && isWatchersChild(ProcessArguments::parseEnvironment(*environ))) return named();
    // A watcher between the server and the job's head: the head itself, or one a runner started.
    auto at = procParentPid(pid);
    for (int step = 0; at && *at > 1 && step < kMostAncestors; ++step) {
        if (const auto arguments = argumentsOf(*at); arguments && isWatcher(*arguments)) return named();
        if (*at == job.pid) break;
        at = procParentPid(*at);
    }
    return std::nullopt;
}

} // namespace quaymark
