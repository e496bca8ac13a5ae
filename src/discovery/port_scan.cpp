// One scan: the listeners first, then what is known of their processes (from /proc, else from
// ps and lsof), then the merge into records.
#include "discovery/listener_holders.h"
#include "discovery/owner_homes.h"
#include "discovery/path_text.h"
#include "discovery/port_scanner.h"
#include "discovery/proc_listeners.h"
#include "discovery/proc_readers.h"
#include "discovery/process_runner.h"
#include "discovery/process_tree.h"
#include "discovery/recent_cpu.h"
#include "discovery/scan_tools.h"
#include "discovery/systemd_units.h"
#include "discovery/unicode_text.h"
#include "os/proc_root.h"
#include "os/tool_paths.h"

#include <algorithm>
#include <future>
#include <set>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <unordered_map>

namespace quaymark::PortScanner {

namespace {

// Seconds after its last reading that an ended process's CPU figures are dropped.
constexpr double kForgetCpuAfter = 60;

bool isLsofReadlinkError(std::string_view name) {
    return name.starts_with("/proc/") && name.find("/cwd (readlink: ") != std::string_view::npos &&
           name.ends_with(")");
}

std::string notAnsweredInTime(const std::string& tool, std::chrono::milliseconds timeout) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout).count();
    return tool + " did not answer within " + std::to_string(seconds) +
           (seconds == 1 ? " second." : " seconds.");
}

std::map<int32_t, std::string> launchdLabels() {
    const auto launchctl = toolPath(&ToolPaths::launchctl);
    if (!launchctl) return {};
    return parseLaunchdLabels(outputText(runCommand(*launchctl, {"list"}, {.timeout = kScanTimeout})));
}

std::map<int64_t, std::string> containerPorts() {
    const auto docker = dockerExecutable();
    if (!docker) return {};
    return parseDockerPorts(outputText(runCommand(
        *docker, {"ps", "--format", "{{.Names}}\t{{.Image}}\t{{.Ports}}"}, {.timeout = kDockerTimeout})));
}

// The entry for the key, or null; no copy (a command line may be long, and many records share it).
template <typename Map>
const typename Map::mapped_type* find(const Map& map, const typename Map::key_type& key) {
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

template <typename Map>
auto lookup(const Map& map, const typename Map::key_type& key) -> std::optional<typename Map::mapped_type> {
    const auto* value = find(map, key);
    return value ? std::optional(*value) : std::nullopt;
}

Date startedAt(Date now, double uptime) {
    return now - std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(uptime));
}

// What the scan learns of the listeners' processes besides their sockets.
struct ProcessFacts {
    DetailsMap details;
    WorkersMap workers;
    std::map<int32_t, std::string> folders;
    ProcessTree tree;
    // Start times read as such (from /proc), by PID; where absent, now minus the uptime.
    std::map<int32_t, Date> startTimes;
};

Date startTime(const ProcessFacts& facts, Date now, int32_t pid, double uptime) {
    const auto* known = find(facts.startTimes, pid);
    return known ? *known : startedAt(now, uptime);
}

// Every parent above PID 1 named by the details, as a PID list.
std::vector<int32_t> parentsOf(const DetailsMap& details) {
    std::set<int32_t> parents;
    for (const auto& [pid, d] : details)
        if (d.ppid > 1) parents.insert(d.ppid);
    return {parents.begin(), parents.end()};
}

bool namesPhp(std::string_view name) {
    return lowercased(name).find("php") != std::string::npos;
}

// Of the parents, those PHP runs: only "php artisan serve" makes a listener its worker, so only
// their command lines need reading. PHP runs it by its name, or by a script's name when a "#!"
// line started it ("./artisan serve"): then its program tells.
std::vector<int32_t> phpParents(const std::vector<int32_t>& parents, ProcStats& stats) {
    stats.readAll(parents);
    std::vector<int32_t> php;
    for (const int32_t pid : parents) {
        const ProcStat* stat = stats.of(pid);
        if (!stat) continue;
        if (namesPhp(stat->comm)) {
            php.push_back(pid);
        } else if (const std::string* exe = stats.exe(pid);
                   exe && namesPhp(lastPathComponent(withoutDeletedMark(*exe)))) {
            php.push_back(pid);
        }
    }
    return php;
}

// A worker's parent needs its folder too: the parents not among the listeners, once each.
std::vector<int32_t> workerParentsBeyond(const WorkersMap& workers, const std::set<int32_t>& listeners) {
    std::set<int32_t> parents;
    for (const auto& [worker, parent] : workers)
        if (!listeners.count(parent.first)) parents.insert(parent.first);
    return {parents.begin(), parents.end()};
}

// Straight from the process file system: microseconds, no child process. `cpu` is the recent use.
ProcessFacts factsFromProc(const std::vector<int32_t>& listenerPids, const std::set<int32_t>& listeners,
                           ProcStats& stats, bool hostApps) {
    ProcessFacts facts;
    double at = 0;
    for (auto& [pid, reading] : readProcProcesses(listenerPids, &stats)) {
        reading.details.cpu = recentCpu().share(pid, reading.stat.startTicks, reading.stat.cpuTicks,
                                                reading.at, reading.details.cpu);
        at = reading.at;
        facts.startTimes.emplace(pid, reading.startedAt);
        facts.details.emplace(pid, std::move(reading.details));
    }
    // Ended processes are forgotten once they have been gone for a while.
    if (at > 0) recentCpu().forgetOlderThan(at, kForgetCpuAfter);
    DetailsMap parents;
    for (auto& [pid, reading] : readProcProcesses(phpParents(parentsOf(facts.details), stats), &stats)) {
        facts.startTimes.emplace(pid, reading.startedAt);
        parents.emplace(pid, std::move(reading.details));
    }
    facts.workers = artisanWorkers(facts.details, parents);
    auto folderPids = listenerPids;
    for (const int32_t pid : workerParentsBeyond(facts.workers, listeners))
        folderPids.push_back(pid);
    facts.folders = procWorkingDirectories(folderPids, &stats);
    if (hostApps) facts.tree = procProcessTree(listenerPids, &stats);
    return facts;
}

// Through ps and lsof, where the process file system is not mounted.
ProcessFacts factsFromTools(const std::vector<int32_t>& listenerPids, const std::set<int32_t>& listeners,
                            bool hostApps) {
    ProcessFacts facts;
    const std::string pidList = joinPIDs(listenerPids);
    // These need only the listeners, so they run side by side with the details.
    auto foldersRun = std::async(std::launch::async, lsofWorkingDirectories, pidList);
    std::future<ProcessTree> treeRun;
    if (hostApps) treeRun = std::async(std::launch::async, [] { return psProcessTree(); });
    facts.details = psProcessDetails(pidList);
    DetailsMap parents;
    if (const auto parentPids = parentsOf(facts.details); !parentPids.empty())
        parents = psProcessDetails(joinPIDs(parentPids));
    facts.workers = artisanWorkers(facts.details, parents);
    facts.folders = foldersRun.get();
    if (const auto missing = workerParentsBeyond(facts.workers, listeners); !missing.empty())
        for (auto& [pid, path] : lsofWorkingDirectories(joinPIDs(missing)))
            facts.folders[pid] = path;
    if (treeRun.valid()) facts.tree = treeRun.get();
    return facts;
}

// Whether lsof may read processes this one may not: set-user-ID root or given capabilities, while
// this process is not root.
bool lsofSeesMore(const std::string& lsof) {
    if (::geteuid() == 0) return false;
    struct stat info {};
    if (::stat(lsof.c_str(), &info) != 0) return false;
    if ((info.st_mode & S_ISUID) && info.st_uid == 0) return true;
    return ::getxattr(lsof.c_str(), "security.capability", nullptr, 0) > 0;
}

// What one listener process adds to each of its records; looked up once per process.
struct ProcessExtras {
    std::optional<std::string> fullCommand;
    std::optional<SystemdUnit> unit;
};

} // namespace

std::optional<std::string> scanProblem() {
    if (toolPath(&ToolPaths::lsof) || procListenersAvailable()) return std::nullopt;
    return "Couldn't find lsof \u2014 install the lsof package to see what listens on ports.";
}

ScanResult listListeners() {
    return listListeners(nullptr);
}

ScanResult listListeners(ProcStats* stats) {
    const auto lsof = toolPath(&ToolPaths::lsof);
    // The process file system answers without a tool run; lsof only where it cannot, or where a
    // privileged lsof would name owners this process may not see.
    if (procAvailable()) {
        if (auto listing = procListeners(stats, &sharedListenerHolders());
            listing && !(listing->othersUnseen && lsof && lsofSeesMore(*lsof)))
            return std::move(listing->ports);
    }
    if (!lsof) return {};
    RunResult listed = runCommand(*lsof, {"-nP", "+c", "0", "-iTCP", "-sTCP:LISTEN", "-Fpcdn"},
                                  {.timeout = kScanTimeout, .environment = utf8Locale()});
    // Whatever it printed before it was stopped may leave any listener out.
    if (listed.end == RunEnd::timedOut) return ScanResult::failed(notAnsweredInTime("lsof", kScanTimeout));
    return parseListeners(outputText(std::move(listed)));
}

std::map<int32_t, std::string> lsofWorkingDirectories(const std::string& pids) {
    const auto lsof = toolPath(&ToolPaths::lsof);
    if (!lsof || pids.empty()) return {};
    auto folders = parseWorkingDirectories(
        outputText(runCommand(*lsof, {"-a", "-d", "cwd", "-p", pids, "-Fpn"},
                              {.timeout = kScanTimeout, .environment = utf8Locale()})));
    // lsof names a folder it may not read by its error ("/proc/1/cwd (readlink: Permission
    // denied)"): no folder is known, as /proc tells.
    std::erase_if(folders, [](const auto& entry) { return isLsofReadlinkError(entry.second); });
    // Linux marks a working folder that was removed; the folder is still the path.
    for (auto& [pid, path] : folders)
        path = std::string(withoutDeletedMark(path));
    return folders;
}

ScanResult ScanResult::failed(std::string why) {
    ScanResult result;
    result.failure = std::move(why);
    return result;
}

std::vector<ListeningPort> scan() {
    return scanListening().ports;
}

ScanResult scanListening() {
    return scanListeningWithin({});
}

ScanResult scanListeningWithin(const ScanScope& scope) {
    ProcStats stats;
    return scanListeningKeeping(stats, scope);
}

ScanResult scanListeningKeeping(ProcStats& stats, const ScanScope& scope) {
    // Each process's stat and files are read once, whichever step asks first: the listing reads
    // each listener's whole, in one pass over them.
    const bool units = cgroupsNameUnits();
    stats.setListenerFiles(
        {.cmdline = true, .cwd = true, .cgroup = units, .exeOfCutName = true, .owner = true});
    ScanResult listed = listListeners(&stats);
    if (listed.failure) return listed;
    std::vector<ListeningPort> ports = std::move(listed.ports);

    std::vector<int32_t> listenerPids;
    std::set<int32_t> seen;
    for (const auto& p : ports)
        if (seen.insert(p.pid).second) listenerPids.push_back(p.pid);
    if (listenerPids.empty()) return {};

    // The tools that do not depend on the processes run alongside.
    std::future<std::map<int32_t, std::string>> labelsRun;
    if (toolPath(&ToolPaths::launchctl)) labelsRun = std::async(std::launch::async, launchdLabels);
    std::future<std::map<int64_t, std::string>> containersRun;
    const bool anyRuntime =
        std::any_of(ports.begin(), ports.end(), [](auto& p) { return p.isContainerRuntime(); });
    if (anyRuntime && dockerExecutable()) containersRun = std::async(std::launch::async, containerPorts);

    const bool fromProc = procAvailable();
    // Listed by lsof, the listeners are read here, in the same single pass.
    if (fromProc) stats.readAll(listenerPids, stats.listenerFiles());
    ProcessFacts facts = fromProc ? factsFromProc(listenerPids, seen, stats, scope.hostApps)
                                  : factsFromTools(listenerPids, seen, scope.hostApps);
    const DetailsMap& details = facts.details;
    const WorkersMap& workers = facts.workers;
    const auto& folders = facts.folders;
    // Each listener process once, side by side: the name it is listed under is its first record's.
    std::unordered_map<int32_t, const std::string*> commands;
    for (const auto& record : ports)
        commands.try_emplace(record.pid, &record.command);
    // Read with each listener's stat where /proc tells; through ps and lsof, one process after
    // another.
    std::unordered_map<int32_t, ProcessExtras> extras;
    for (const int32_t pid : listenerPids) {
        ProcessExtras e;
        // The listing gives the kernel's name, cut at 15 bytes; the executable names it in full.
        if (fromProc && stats.kept(pid)) e.fullCommand = fullCommandName(pid, *commands.at(pid), &stats);
        if (units && fromProc) {
            if (const std::string* cgroup = stats.cgroup(pid)) e.unit = parseCgroupUnit(*cgroup, ::getuid());
        } else if (units) {
            e.unit = systemdUnitOf(pid);
        }
        extras.emplace(pid, std::move(e));
    }

    const auto labels = labelsRun.valid() ? labelsRun.get() : std::map<int32_t, std::string>{};
    const auto containers = containersRun.valid() ? containersRun.get() : std::map<int64_t, std::string>{};

    const Date now = std::chrono::system_clock::now();
    for (auto& record : ports) {
        const ProcessDetails* d = find(details, record.pid);
        const ProcessExtras& e = extras.at(record.pid);
        if (e.fullCommand) record.command = *e.fullCommand;
        record.cwd = lookup(folders, record.pid);
        if (d) {
            record.startedAt = startTime(facts, now, record.pid, d->uptime);
            record.args = d->args;
            record.cpu = d->cpu;
            record.memoryKB = d->memoryKB;
        }
        record.service = lookup(labels, record.pid);
        if (!record.service && d) record.service = lookup(labels, d->ppid);
        if (!record.service && e.unit) {
            record.service = e.unit->name;
            record.serviceManager = e.unit->manager;
        }
        if (record.isContainerRuntime()) record.container = lookup(containers, record.port);

        if (const auto* worker = find(workers, record.pid)) {
            const auto& [parentPid, parent] = *worker;
            record.workerPID = record.pid;
            record.pid = parentPid;
            if (auto parentFolder = lookup(folders, parentPid)) record.cwd = std::move(parentFolder);
            record.startedAt = startTime(facts, now, parentPid, parent.uptime);
            record.args = parent.args;
            record.hostApp.reset();
            record.agent.reset();
        }
    }

    if (fromProc)
        addOwnerHomes(ports, stats);
    else
        addOwnerHomes(ports);
    // What decides whether a row shows is known now; what only a shown row needs comes after.
    if (scope.relevantOnly) std::erase_if(ports, [](const ListeningPort& p) { return !p.isRelevant(); });
    if (scope.hostApps) {
        std::unordered_map<int32_t, std::string> known;
        for (const auto& [pid, d] : details)
            known.emplace(pid, d.args);
        for (const auto& [worker, parent] : workers)
            known.emplace(parent.first, parent.second.args);
        annotateHostAppsAndAgents(ports, facts.tree, std::move(known));
    }
    return ScanResult(std::move(ports));
}

} // namespace quaymark::PortScanner
