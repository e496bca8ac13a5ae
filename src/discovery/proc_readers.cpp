/*
 * Reads process facts from the proc root for the scan. ProcStats caches the parts of each PID
 * (stat, cmdline, cwd, cgroup, exe, owner) behind a mutex; each part is read once and then reused,
 * and readAll fetches the missing parts of many PIDs in parallel. The free functions build on it:
 * readProcProcesses turns stat and cmdline into ps-like details, procWorkingDirectories and
 * procProcessTree give folders and ancestry, and fullCommandName recovers a name the kernel cut to
 * 15 bytes. bootTime keeps one boot instant shared by all threads, so start times read at
 * different moments agree.
 */
#include "discovery/proc_readers.h"

#include "async/parallel_for.h"
#include "discovery/interpreters.h"
#include "discovery/unicode_text.h"
#include "os/proc_root.h"
#include "os/text_parsing.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <unistd.h>

namespace quaymark::PortScanner {

namespace {

// The kernel keeps 15 bytes of a process's name.
constexpr size_t kKernelNameLength = 15;
// The part after the last "/", or the whole path when there is none; "/usr/bin/php" gives "php".
std::string_view fileName(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Seconds since boot from the proc root's uptime file; none when it cannot be read or parsed.
std::optional<double> systemUptime() {
    const auto text = readProcRootFile("uptime");
    return text ? parseProcUptime(*text) : std::nullopt;
}

int64_t pageKB() {
    // Page size in KB, worked out once: 4096 bytes gives 4, and 4 is also used when sysconf fails.
    static const int64_t kb = [] {
        const long size = ::sysconf(_SC_PAGESIZE);
        return size > 0 ? static_cast<int64_t>(size) / 1024 : 4;
    }();
    return kb;
}

// Clock ticks as a duration, exact and without overflow for any uptime.
Date::duration ticksSinceBoot(uint64_t ticks) {
    // Whole seconds and the remainder are scaled apart so the nanosecond multiply stays small: at
    // 100 ticks per second, 12345 ticks give 123 s plus 45 * 1e9 / 100 = 450000000 ns.
    const auto perSecond = static_cast<uint64_t>(clockTicksPerSecond());
    const std::chrono::nanoseconds whole = std::chrono::seconds(ticks / perSecond);
    const std::chrono::nanoseconds part((ticks % perSecond) * 1'000'000'000 / perSecond);
    return std::chrono::duration_cast<Date::duration>(whole + part);
}

} // namespace

Date bootTime(double uptime) {
    using namespace std::chrono;
    // Scans run on several threads at once; the time is one value, so an atomic is enough.
    static std::atomic<int64_t> kept{0};
    const auto now = system_clock::now();
    // Boot instant as now minus uptime, in nanoseconds since the epoch.
    const auto fresh = duration_cast<nanoseconds>(now.time_since_epoch() - duration<double>(uptime)).count();
    int64_t known = kept.load(std::memory_order_relaxed);
    // Zero means nothing is kept yet. The kept value is replaced only when the new estimate
    // differs by more than one second, so small drift between uptime readings leaves every caller
    // with the same boot time.
    if (known == 0 || std::abs(fresh - known) > duration_cast<nanoseconds>(seconds(1)).count()) {
        kept.store(fresh, std::memory_order_relaxed);
        known = fresh;
    }
    return Date(duration_cast<Date::duration>(nanoseconds(known)));
}

// Reads one part into the entry and marks it read even when the read fails, so a missing file is
// not tried again.
void ProcStats::readPart(const ProcFolder& folder, Part part, Entry& into) {
    if (part == kStat) {
        if (const auto text = folder.read("stat")) into.stat = parseProcStat(*text);
    } else if (part == kOwner) {
        into.owner = folder.owner();
    } else if (part == kCwd || part == kExe) {
        (part == kCwd ? into.cwd : into.exe) = folder.link(part == kCwd ? "cwd" : "exe");
    } else {
        (part == kCmdline ? into.cmdline : into.cgroup) =
            folder.read(part == kCmdline ? "cmdline" : "cgroup");
    }
    into.read |= part;
}

// The parts a process needs for the files asked for. Stat is always needed. Exe is needed only for
// a name of exactly 15 bytes, which the kernel may have cut. Owner is needed unless a single
// non-root socket user was noted for the PID; UID 0 tells nothing.
unsigned ProcStats::partsOf(int32_t pid, const ProcStat& stat, const ProcFiles& files) const {
    unsigned parts = kStat;
    if (files.cmdline) parts |= kCmdline;
    if (files.cwd) parts |= kCwd;
    if (files.cgroup) parts |= kCgroup;
    if (files.exeOfCutName && stat.comm.size() == kKernelNameLength) parts |= kExe;
    if (files.owner) {
        const auto found = socketUsers_.find(pid);
        const bool told = found != socketUsers_.end() && found->second && *found->second != 0;
        if (!told) parts |= kOwner;
    }
    return parts;
}

void ProcStats::store(int32_t pid, Entry&& fresh) {
    // Another thread may have read a part meanwhile; the first reading stays.
    Entry& entry = read_[pid];
    // take moves a member only when fresh read it and the stored entry had not, so a stored stat
    // is kept while a newly read cmdline is added.
    const auto take = [&](Part part, auto member) {
        if ((fresh.read & part) && !(entry.read & part)) entry.*member = std::move(fresh.*member);
    };
    take(kStat, &Entry::stat);
    take(kCmdline, &Entry::cmdline);
    take(kCwd, &Entry::cwd);
    take(kCgroup, &Entry::cgroup);
    take(kExe, &Entry::exe);
    take(kOwner, &Entry::owner);
    // The read bits are merged, including ~0u, which marks a gone process.
    entry.read |= fresh.read;
}

// Returns the stored entry when it already has the part; otherwise the part is read outside the
// lock, so slow file reads do not hold up other threads, and is stored under it. Two threads may
// read the same part, and store keeps whichever arrived first.
const ProcStats::Entry& ProcStats::withPart(int32_t pid, Part part) {
    {
        const std::lock_guard lock(mutex_);
        if (const auto found = read_.find(pid); found != read_.end() && (found->second.read & part))
            return found->second;
    }
    Entry fresh;
    readPart(ProcFolder(pid), part, fresh);
    const std::lock_guard lock(mutex_);
    store(pid, std::move(fresh));
    return read_.at(pid);
}

// Null when the stat could not be read, as for a process that is gone.
const ProcStat* ProcStats::of(int32_t pid) {
    const Entry& entry = withPart(pid, kStat);
    return entry.stat ? &*entry.stat : nullptr;
}

// Looks only at what is stored, without touching /proc; null for a PID never read or whose stat
// failed.
const ProcStat* ProcStats::kept(int32_t pid) const {
    const std::lock_guard lock(mutex_);
    const auto found = read_.find(pid);
    return found != read_.end() && found->second.stat ? &*found->second.stat : nullptr;
}

namespace {

// Null for an empty optional, else the address of the value inside the stored entry.
template <class T> const T* pointer(const std::optional<T>& value) {
    return value ? &*value : nullptr;
}

} // namespace

const std::string* ProcStats::cmdline(int32_t pid) {
    return pointer(withPart(pid, kCmdline).cmdline);
}

const std::string* ProcStats::cwd(int32_t pid) {
    return pointer(withPart(pid, kCwd).cwd);
}

const std::string* ProcStats::cgroup(int32_t pid) {
    return pointer(withPart(pid, kCgroup).cgroup);
}

const std::string* ProcStats::exe(int32_t pid) {
    return pointer(withPart(pid, kExe).exe);
}

std::optional<uid_t> ProcStats::folderOwner(int32_t pid) {
    return withPart(pid, kOwner).owner;
}

// The files a listener walk reads for each holder, guarded by the mutex, since scans on other
// threads read them too.
void ProcStats::setListenerFiles(const ProcFiles& files) {
    const std::lock_guard lock(mutex_);
    listenerFiles_ = files;
}

ProcFiles ProcStats::listenerFiles() const {
    const std::lock_guard lock(mutex_);
    return listenerFiles_;
}

void ProcStats::readAll(const std::vector<int32_t>& wanted, const ProcFiles& files) {
    // What was read before is not read again: often everything, read as the walk found it.
    std::vector<int32_t> pids;
    {
        const std::lock_guard lock(mutex_);
        for (const int32_t pid : wanted) {
            const auto found = read_.find(pid);
            const Entry* entry = found == read_.end() ? nullptr : &found->second;
            // A PID is skipped when it is marked gone (~0u), or when its stat is known and every
            // part partsOf asks for is already read.
            const bool done = entry && (entry->read == ~0u ||
                                        (entry->stat && !(partsOf(pid, *entry->stat, files) & ~entry->read)));
            if (!done) pids.push_back(pid);
        }
    }
    // Each process's reads together, through its folder opened once; of a process that is gone,
    // nothing more.
    auto entries = parallelMap(pids, [&](int32_t pid) {
        Entry fresh;
        unsigned have = 0;
        const ProcStat* stat = nullptr;
        {
            // Checked again under the lock, since another thread may have read this PID after the
            // first pass.
            const std::lock_guard lock(mutex_);
            if (const auto found = read_.find(pid); found != read_.end()) {
                have = found->second.read;
                stat = found->second.stat ? &*found->second.stat : nullptr;
            }
        }
        // A process already marked gone gives an empty entry, which is not stored.
        if (have == ~0u) return fresh;
        std::optional<ProcFolder> folder;
        if (!(have & kStat)) {
            folder.emplace(pid);
            readPart(*folder, kStat, fresh);
            stat = fresh.stat ? &*fresh.stat : nullptr;
        }
        // No stat means the process is gone or unreadable, so every bit is set and nothing more is
        // read for it.
        if (!stat) {
            fresh.read = ~0u;
            return fresh;
        }
        unsigned parts;
        {
            const std::lock_guard lock(mutex_);
            // partsOf reads socketUsers_, hence the lock; parts already stored or just read are
            // left out.
            parts = partsOf(pid, *stat, files) & ~have & ~fresh.read;
        }
        // The folder is opened at most once, and only when something is left to read.
        if (parts && !folder) folder.emplace(pid);
        for (const Part part : {kCmdline, kExe, kCwd, kCgroup, kOwner})
            if (parts & part) readPart(*folder, part, fresh);
        return fresh;
    });
    const std::lock_guard lock(mutex_);
    for (size_t i = 0; i < pids.size(); ++i)
        if (entries[i].read) store(pids[i], std::move(entries[i]));
}

// The first UID noted for a PID stays; a different second one clears it, so a process holding
// sockets of two users tells no single user, and partsOf then asks for its owner.
void ProcStats::noteSocketUser(int32_t pid, uid_t uid) {
    const std::lock_guard lock(mutex_);
    const auto [found, fresh] = socketUsers_.try_emplace(pid, uid);
    if (!fresh && found->second != uid) found->second.reset();
}

std::optional<uid_t> ProcStats::socketUser(int32_t pid) const {
    const std::lock_guard lock(mutex_);
    const auto found = socketUsers_.find(pid);
    return found != socketUsers_.end() ? found->second : std::nullopt;
}

double lifetimeCpu(uint64_t cpuTicks, uint64_t startTicks, double now) {
    // In whole seconds and tenths of a percent, cut rather than rounded, as the process listing
    // figures it.
    const auto ticks = static_cast<uint64_t>(clockTicksPerSecond());
    const auto bootSeconds = static_cast<uint64_t>(std::max(0.0, now));
    const uint64_t startSeconds = startTicks / ticks;
    // A process started in the current whole second or later reports 0, which also keeps the
    // division below from dividing by zero.
    if (bootSeconds <= startSeconds) return 0;
    // With 100 ticks per second, 250 CPU ticks, a start at 1000 ticks (10 s) and now at 60.7 s:
    // 250 * 1000 / 100 / 50 = 50 per mille, so 5.0 percent.
    const uint64_t perMille = cpuTicks * 1000 / ticks / (bootSeconds - startSeconds);
    return static_cast<double>(perMille) / 10.0;
}

std::map<int32_t, ProcReading> readProcProcesses(const std::vector<int32_t>& pids, ProcStats* stats) {
    std::map<int32_t, ProcReading> readings;
    const auto now = systemUptime();
    // Without the uptime, neither age nor CPU share can be worked out, so nothing is returned.
    if (!now) return readings;
    const double ticks = clockTicksPerSecond();
    const Date boot = bootTime(*now);
    ProcStats own;
    ProcStats& known = stats ? *stats : own;
    // Stat and cmdline for all PIDs are read up front, in parallel, so the loop below mostly finds
    // them already stored.
    known.readAll(pids, {.cmdline = true});
    for (const int32_t pid : pids) {
        const ProcStat* stat = known.of(pid);
        const std::string* cmdline = stat ? known.cmdline(pid) : nullptr;
        // A PID whose stat or cmdline could not be read is left out.
        if (!cmdline) continue;
        ProcReading reading;
        reading.stat = *stat;
        reading.at = *now;
        reading.startedAt = boot + ticksSinceBoot(stat->startTicks);
        ProcessDetails& d = reading.details;
        d.ppid = stat->ppid;
        // Age is clamped at zero; now at 60.7 s with a start at 1000 ticks and 100 ticks per
        // second gives 50.7 s.
        d.uptime = std::max(0.0, *now - static_cast<double>(stat->startTicks) / ticks);
        d.args = commandLineFromProc(*cmdline, stat->comm);
        d.cpu = lifetimeCpu(stat->cpuTicks, stat->startTicks, *now);
        // Resident pages times the page size in KB.
        d.memoryKB = stat->rssPages * pageKB();
        readings.insert_or_assign(pid, std::move(reading));
    }
    return readings;
}

DetailsMap procProcessDetails(const std::vector<int32_t>& pids) {
    DetailsMap details;
    // No stats are passed, so readProcProcesses reads into a ProcStats of its own.
    for (auto& [pid, reading] : readProcProcesses(pids))
        details.emplace(pid, std::move(reading.details));
    return details;
}

std::map<int32_t, std::string> procWorkingDirectories(const std::vector<int32_t>& pids, ProcStats* stats) {
    std::map<int32_t, std::string> folders;
    ProcStats own;
    ProcStats& known = stats ? *stats : own;
    known.readAll(pids, {.cwd = true});
    for (const int32_t pid : pids)
        if (const std::string* target = known.cwd(pid))
            folders.insert_or_assign(pid, decodeUtf8Lossy(withoutDeletedMark(*target)));
    return folders;
}

// Reads the stat of every PID in the proc root, with nothing cached; unreadable ones are skipped.
ProcessTree procProcessTree() {
    ProcessTree tree;
    for (const int32_t pid : procPids()) {
        const auto stat = readProcStat(pid);
        if (stat) tree.insert_or_assign(pid, ProcessNode{stat->ppid, decodeUtf8Lossy(stat->comm)});
    }
    return tree;
}

ProcessTree procProcessTree(const std::vector<int32_t>& pids, ProcStats* stats) {
    ProcessTree tree;
    ProcStats own;
    ProcStats& known = stats ? *stats : own;
    for (int32_t pid : pids) {
        // Up to a process already read, PID 1, or one that is gone; a loop ends at a known PID.
        while (pid > 1 && !tree.count(pid)) {
            const ProcStat* stat = known.of(pid);
            if (!stat) break;
            tree.emplace(pid, ProcessNode{stat->ppid, decodeUtf8Lossy(stat->comm)});
            // Climbing to the parent adds the whole ancestry, so two children of one parent read
            // it only once.
            pid = stat->ppid;
        }
    }
    return tree;
}

std::optional<std::string> fullCommandName(int32_t pid, std::string_view command, ProcStats* stats) {
    // Only a 15-byte name can be the kernel's cut of a longer one; any other length is taken as
    // whole.
    if (command.size() != kKernelNameLength) return std::nullopt;
    ProcStats own;
    ProcStats& known = stats ? *stats : own;
    const ProcStat* stat = known.of(pid);
    // The stat's comm must still equal the name; otherwise the PID no longer runs that command.
    if (!stat || stat->comm != command) return std::nullopt;
    const std::string* text = known.cmdline(pid);
    const std::string_view cmdline = text ? std::string_view(*text) : std::string_view();
    const std::string* exe = known.exe(pid);
    // Candidates in order: the executable's file name, argv[0]'s file name, and for a script
    // interpreter the first non-option argument whose file name begins with the cut name.
    std::vector<std::string_view> names;
    if (exe) names.push_back(fileName(withoutDeletedMark(*exe)));
    const auto arguments = splitKeepingEmpty(cmdline, '\0');
    if (!arguments.empty()) {
        names.push_back(fileName(arguments.front()));
        // A script started through its "#!" line has the script's name, while the interpreter
        // runs it: the script's path is among the interpreter's first arguments.
        if (runsScripts(names.back()))
            for (size_t i = 1; i < arguments.size(); ++i)
                if (!arguments[i].starts_with('-') && fileName(arguments[i]).starts_with(command)) {
                    names.push_back(fileName(arguments[i]));
                    break;
                }
    }
    // The first candidate that is longer than the cut name and starts with it wins: cut
    // "php-fpm-worker-" with exe "php-fpm-worker-pool" gives "php-fpm-worker-pool".
    for (const auto name : names)
        if (name.size() > command.size() && name.starts_with(command)) return decodeUtf8Lossy(name);
    return std::nullopt;
}

// Comma-separated decimal PIDs; empty and unparsable pieces are dropped, so "12,,x,40" gives 12
// and 40.
std::vector<int32_t> parsePidList(std::string_view list) {
    std::vector<int32_t> pids;
    for (const auto piece : splitDroppingEmpty(list, ','))
        if (const auto pid = parseInt32(piece)) pids.push_back(*pid);
    return pids;
}

} // namespace quaymark::PortScanner
