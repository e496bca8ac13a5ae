#pragma once

#include <cstdint>
#include <functional>

namespace quaymark {

// Steps run between the phases of `berthctl kill`, so a test can change the world where a real
// one may change: after the scan, and once every process to signal is held but none signalled.
struct KillSteps {
    std::function<void()> afterScan;
    std::function<void()> afterHold;
};

int32_t killPort(int64_t port, const KillSteps& steps);

} // namespace quaymark
