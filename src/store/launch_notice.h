#pragma once

#include "discovery/listening_port.h"
#include "discovery/process_arguments.h"
#include "store/notification_payload.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quaymark {

// The notification for a started command that failed: what the diagnosis of its log says, in
// words, with the port's holder named from the current ports.
struct LaunchNotice {
    std::string title;
    std::string body;
    std::optional<std::string> category;
    std::optional<NotificationPayload> payload;

    bool operator==(const LaunchNotice&) const = default;
};

// Whether a started command that exited with a failure status was ended by a stop, not by a
// failure of its own: its shell reports a child ended by a stopping signal as 128 + the signal, and
// a wrapper (npm) fails when its server was stopped, which this system notes by session. The
// command leads `session` since `since`.
bool endedByStop(int32_t status, int32_t session, std::chrono::system_clock::time_point since);

LaunchNotice launchFailureNotice(const ProcessArguments::LaunchFailure& failure, const std::string& args,
                                 const std::string& cwd, const std::vector<ListeningPort>& ports);

} // namespace quaymark
