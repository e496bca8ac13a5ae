#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace quaymark {

// A process's CPU use since the previous reading of the same process, in percent of one core.
// A process is known by its PID and start time, so a reused PID starts afresh. Safe to call from
// scans that overlap.
class RecentCpu {
  public:
    // `now` is seconds since boot, as the readings' clock; `lifetime` is the figure to give when
    // there is no earlier reading.
    double share(int32_t pid, uint64_t startTicks, uint64_t cpuTicks, double now, double lifetime);
    // Drops processes not read in the last `age` seconds, so ended ones do not pile up.
    void forgetOlderThan(double now, double age);
    size_t size() const;

  private:
    struct Reading {
        uint64_t startTicks = 0;
        uint64_t cpuTicks = 0;
        double at = 0;
        double share = 0;
    };
    mutable std::mutex mutex_;
    std::unordered_map<int32_t, Reading> readings_;
};

// The readings the scans keep between them.
RecentCpu& recentCpu();

} // namespace quaymark
