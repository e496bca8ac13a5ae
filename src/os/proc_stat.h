#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

// Parsers of the process file system's per-process texts; pure, so fuzzing and tests reach them
// without a live process.
namespace quaymark {

// The fields of /proc/<pid>/stat the scan needs.
struct ProcStat {
    std::string comm; // the kernel's name, at most 15 bytes, raw
    int32_t ppid = 0;
    uint64_t cpuTicks = 0;   // user and system time, in clock ticks
    uint64_t startTicks = 0; // start after boot, in clock ticks
    int32_t session = 0;     // the session's id: the PID of the process that made it
    int64_t rssPages = 0;    // resident set size
    int32_t processGroup = 0;

    bool operator==(const ProcStat&) const = default;
};

// The kernel's clock ticks per second, the unit of the tick counts below.
double clockTicksPerSecond();

// "pid (comm) state ppid ..."; comm may hold spaces and parentheses, so it ends at the last ")".
std::optional<ProcStat> parseProcStat(std::string_view text);

// Seconds since boot: the first number of /proc/uptime.
std::optional<double> parseProcUptime(std::string_view text);

// The effective user ID from the "Uid:" line of /proc/<pid>/status (real, effective, saved, file
// system): the user the process acts as.
std::optional<uid_t> parseProcStatusUid(std::string_view text);

} // namespace quaymark
