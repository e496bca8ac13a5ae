#pragma once

#include "discovery/process_runner_env.h"

#include <vector>

namespace quaymark::PortScanner {

// Time-outs of the scan's tool runs, in seconds.
inline constexpr double kScanTimeout = 5;
inline constexpr double kDockerTimeout = 3;

// lsof and ps print paths and arguments as written only under a UTF-8 locale.
inline std::vector<EnvironmentOverride> utf8Locale() {
    return {{"LC_ALL", "C.UTF-8"}};
}

} // namespace quaymark::PortScanner
