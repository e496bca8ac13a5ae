#pragma once

#include "discovery/port_scanner.h"
#include "discovery/proc_command_line.h"
#include "discovery/process_node.h"
#include "os/proc_stat.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The scan's per-process facts read straight from the process file system (see proc_root.h),
// giving the records the tools' parsers give for the same processes. A process that is gone or
// cannot be read is left out, as the tools leave it out.
namespace quaymark::PortScanner {

// One process as read: its details (with the lifetime CPU figure), its raw stat fields, the
// clock (seconds since boot) at the reading and its start time. The start time is the same at
// every reading of the process: scans that find nothing new give equal records.
struct ProcReading {
    ProcessDetails details;
    ProcStat stat;
    double at = 0;
    Date startedAt;
    std::string cmdline; // as read: the arguments, each ended by a NUL
};

// What one scan learns of the processes on its way: the stat records, each process's read once
// however many of its steps ask for it, and the user of the listening sockets each holds. Safe to
// use from several threads at once.
class ProcStats {
  public:
    // None for a process that is gone or cannot be read.
    const ProcStat* of(int32_t pid);
    // What of() gave for the PID, never reading it anew; none when it was not asked for.
    const ProcStat* kept(int32_t pid) const;
    // Reads those of the PIDs not read yet, side by side.
    void readAll(const std::vector<int32_t>& pids);

    // The process holds a listening socket that the kernel's table gives to `uid`.
    void noteSocketUser(int32_t pid, uid_t uid);
    // The one user of the listening sockets the process holds; none when they are not known or
    // differ.
    std::optional<uid_t> socketUser(int32_t pid) const;

  private:
    mutable std::mutex mutex_;
    std::unordered_map<int32_t, std::optional<ProcStat>> read_;
    std::unordered_map<int32_t, std::optional<uid_t>> socketUsers_;
};

// CPU time over the whole life of a process, in percent, as the process listing gives it; `now`
// is seconds since boot.
double lifetimeCpu(uint64_t cpuTicks, uint64_t startTicks, double now);

// `stats`: the scan's records read so far; none to read afresh.
std::map<int32_t, ProcReading> readProcProcesses(const std::vector<int32_t>& pids,
                                                 ProcStats* stats = nullptr);
// What `ps -o pid=,ppid=,etime=,%cpu=,rss=,args=` tells of the processes.
DetailsMap procProcessDetails(const std::vector<int32_t>& pids);
// What `lsof -d cwd` tells: the working folders, a removed one still named by its path.
std::map<int32_t, std::string> procWorkingDirectories(const std::vector<int32_t>& pids);
// What `ps -ax -o pid=,ppid=,comm=` tells: every process with its parent and kernel name.
ProcessTree procProcessTree();
// The same for the given processes and their ancestors only: all that ancestry() walks.
ProcessTree procProcessTree(const std::vector<int32_t>& pids, ProcStats* stats = nullptr);

// The wall-clock time of boot, from the clocks at `uptime` seconds since boot. Kept while the two
// clocks agree within a second, so times derived from it do not jitter between readings; taken
// anew when the wall clock was set.
Date bootTime(double uptime);

// The full name of a process whose kernel name `command` was cut to 15 bytes, the first of these
// file names that begins with the cut name: the executable's, argv[0]'s, and, when argv[0] is a
// script interpreter, that of the first argument that is no option and begins so (the script a
// "#!" line started). None when nothing was cut or no name fits.
std::optional<std::string> fullCommandName(int32_t pid, std::string_view command, ProcStats* stats = nullptr);
// The same with the process's command line as read from its cmdline file, which is not read again.
std::optional<std::string> fullCommandName(int32_t pid, std::string_view command, const ProcStat& stat,
                                           std::string_view cmdline);

// Decimal PIDs joined by ","; pieces that are no PID are dropped.
std::vector<int32_t> parsePidList(std::string_view list);

} // namespace quaymark::PortScanner
