#pragma once

#include "discovery/process_runner.h"

#include <chrono>
#include <vector>

namespace quaymark::PortScanner {

// Time-outs of the scan's tool runs.
inline constexpr std::chrono::milliseconds kScanTimeout = std::chrono::seconds(5);
inline constexpr std::chrono::milliseconds kDockerTimeout = std::chrono::seconds(3);

// lsof and ps print paths and arguments as written only under a UTF-8 locale.
inline std::vector<EnvironmentOverride> utf8Locale() {
    return {{"LC_ALL", "C.UTF-8"}};
}

} // namespace quaymark::PortScanner
