#pragma once

#include "store/active_tunnel.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quaymark {

// Starts a tunnel tool: standard input empty, standard output and error into one pipe read by a
// thread of its own, the app's environment and working folder. The callbacks run on that thread:
// each chunk of output decoded as UTF-8 (bad sequences replaced), then, once the tool has ended
// and its last output was handed over, the exit. Once the returned process is released no
// callback runs any more, and a tool still running is asked to end.
struct TunnelLaunch {
    std::shared_ptr<TunnelProcess> process; // absent when the tool could not be started
    std::string error;                      // why, when it could not
};
TunnelLaunch launchTunnelProcess(const std::string& path, const std::vector<std::string>& arguments,
                                 std::function<void(std::string)> onOutput, std::function<void()> onExit);

} // namespace quaymark
