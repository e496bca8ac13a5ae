#include "store/launch_notice.h"

#include "discovery/path_text.h"
#include "os/stop_journal.h"
#include "store/port_store.h"
#include "store/stack_rules.h"

#include <algorithm>

namespace quaymark {

bool endedByStop(int32_t status, int32_t session, std::chrono::system_clock::time_point since) {
    if (status > 128 && isStopSignal(status - 128)) return true;
    return session > 1 && stopNotedSince(session, since);
}

LaunchNotice launchFailureNotice(const ProcessArguments::LaunchFailure& failure, const std::string& args,
                                 const std::string& cwd, const std::vector<ListeningPort>& ports) {
    const std::string project = lastPathComponent(cwd);
    if (const auto* failed = std::get_if<ProcessArguments::LaunchFailure::Failed>(&failure.value))
        return {project + ": command failed", failed->text.empty() ? args : failed->text, std::nullopt,
                std::nullopt};

    const auto& conflict = std::get<ProcessArguments::LaunchFailure::PortConflict>(failure.value);
    const std::string title = "Port conflict in " + project;
    if (!conflict.port)
        return {title, args + " couldn't start: address already in use.", std::nullopt, std::nullopt};

    const int64_t number = *conflict.port;
    NotificationPayload payload;
    payload.port = number;
    payload.args = args;
    payload.cwd = cwd;
    const std::string inUse = "Port " + std::to_string(number) + " is already in use";
    const auto holder =
        std::find_if(ports.begin(), ports.end(), [&](const ListeningPort& p) { return p.port == number; });
    if (holder == ports.end()) return {title, inUse + ".", std::nullopt, payload};
    return {title, inUse + PortStore::holderDescription(*holder) + ".", "portConflict", payload};
}

} // namespace quaymark
