#include "discovery/recent_cpu.h"

#include "os/proc_stat.h"

namespace quaymark {

namespace {

// Below this the clock's and the tick counter's hundredths make the figure noise; the previous
// figure stands and the earlier reading stays the base.
constexpr double kShortestWindow = 0.1;

} // namespace

double RecentCpu::share(int32_t pid, uint64_t startTicks, uint64_t cpuTicks, double now, double lifetime) {
    const std::lock_guard lock(mutex_);
    const auto found = readings_.find(pid);
    if (found == readings_.end() || found->second.startTicks != startTicks ||
        cpuTicks < found->second.cpuTicks || now < found->second.at) {
        readings_[pid] = Reading{startTicks, cpuTicks, now, lifetime};
        return lifetime;
    }
    Reading& previous = found->second;
    const double window = now - previous.at;
    if (window < kShortestWindow) return previous.share;
    const double used = static_cast<double>(cpuTicks - previous.cpuTicks) / clockTicksPerSecond();
    previous = Reading{startTicks, cpuTicks, now, used / window * 100.0};
    return previous.share;
}

void RecentCpu::forgetOlderThan(double now, double age) {
    const std::lock_guard lock(mutex_);
    std::erase_if(readings_, [&](const auto& entry) { return now - entry.second.at > age; });
}

size_t RecentCpu::size() const {
    const std::lock_guard lock(mutex_);
    return readings_.size();
}

RecentCpu& recentCpu() {
    static RecentCpu readings;
    return readings;
}

} // namespace quaymark
