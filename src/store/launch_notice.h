#pragma once

#include "discovery/listening_port.h"
#include "discovery/process_arguments.h"
#include "store/notification_payload.h"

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

LaunchNotice launchFailureNotice(const ProcessArguments::LaunchFailure& failure, const std::string& args,
                                 const std::string& cwd, const std::vector<ListeningPort>& ports);

} // namespace quaymark
