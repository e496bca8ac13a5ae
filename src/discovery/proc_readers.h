#pragma once

#include "discovery/port_scanner.h"
#include "discovery/proc_command_line.h"
#include "discovery/process_node.h"
#include "os/proc_root.h"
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
};

// Which of a process's files a scan reads together with its stat, in the same pass over the
// processes: each process's reads one after another on one thread, the processes side by side.
struct ProcFiles {
    bool cmdline = false;
    bool cwd = false;
    bool cgroup = false;
    // The executable's link, only where the kernel's name was cut to 15 bytes (to name it in full).
    bool exeOfCutName = false;
    // The folder's owner, only where the listening sockets do not tell the user (see socketUser()).
    bool owner = false;
};

// What one scan learns of the processes on its way: each process's stat and files, each read
// once however many of its steps ask for it, and the user of the listening sockets each holds.
// Safe to use from several threads at once.
class ProcStats {
  public:
    // None for a process that is gone or cannot be read.
    const ProcStat* of(int32_t pid);
    // What of() gave for the PID, never reading it anew; none when it was not asked for.
    const ProcStat* kept(int32_t pid) const;
    // Reads the stat and the files of the processes that are not read yet, in one pass, side by side.
    void readAll(const std::vector<int32_t>& wanted, const ProcFiles& files = {});
    // What the listing reads of each listener together with its stat: what the scan's records
    // need.
    void setListenerFiles(const ProcFiles& files);
    ProcFiles listenerFiles() const;

    // The process's files, read here unless an earlier step read them; none when they cannot be
    // read.
    const std::string* cmdline(int32_t pid);
    const std::string* cwd(int32_t pid); // the link as the kernel gives it
    const std::string* cgroup(int32_t pid);
    const std::string* exe(int32_t pid);
    // The owner of the process's folder: the user it acts as, or root for one that may not be dumped.
    std::optional<uid_t> folderOwner(int32_t pid);

    // The process holds a listening socket that the kernel's table gives to `uid`.
    void noteSocketUser(int32_t pid, uid_t uid);
    // The one user of the listening sockets the process holds; none when they are not known or
    // differ.
    std::optional<uid_t> socketUser(int32_t pid) const;

  private:
    enum Part : unsigned { kStat = 1, kCmdline = 2, kCwd = 4, kCgroup = 8, kExe = 16, kOwner = 32 };
    struct Entry {
        unsigned read = 0; // the parts read
        std::optional<ProcStat> stat;
        std::optional<std::string> cmdline, cwd, cgroup, exe;
        std::optional<uid_t> owner;
    };
    static void readPart(const ProcFolder& folder, Part part, Entry& into);
    // Under the lock.
    void store(int32_t pid, Entry&& fresh);
    // The entry with the part read, here unless it was before.
    const Entry& withPart(int32_t pid, Part part);
    // The parts of a process with this stat that the files name; under the lock.
    unsigned partsOf(int32_t pid, const ProcStat& stat, const ProcFiles& files) const;

    mutable std::mutex mutex_;
    ProcFiles listenerFiles_;
    std::unordered_map<int32_t, Entry> read_; // entries never move, a part once read never changes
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
std::map<int32_t, std::string> procWorkingDirectories(const std::vector<int32_t>& pids,
                                                      ProcStats* stats = nullptr);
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
// `stats`: the scan's records, whose command line and executable's link are used as read.
std::optional<std::string> fullCommandName(int32_t pid, std::string_view command, ProcStats* stats = nullptr);

// Decimal PIDs joined by ","; pieces that are no PID are dropped.
std::vector<int32_t> parsePidList(std::string_view list);

} // namespace quaymark::PortScanner
