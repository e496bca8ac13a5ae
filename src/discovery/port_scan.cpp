// One scan: the listeners first, then the tools that need only their PIDs side by side, then the
// merge into records.
#include "discovery/port_scanner.h"
#include "discovery/proc_lookahead.h"
#include "discovery/process_runner.h"
#include "discovery/process_tree.h"
#include "discovery/scan_tools.h"
#include "discovery/tool_paths.h"

#include <algorithm>
#include <future>
#include <set>

namespace quaymark::PortScanner {

namespace {

constexpr std::string_view kDeletedMark = " (deleted)";

std::string joinPids(const std::vector<int32_t>& pids) {
    std::string list;
    for (auto pid : pids) {
        if (!list.empty()) list += ',';
        list += std::to_string(pid);
    }
    return list;
}

std::map<int32_t, std::string> workingDirectories(const std::string& lsof, const std::string& pids) {
    auto folders = parseWorkingDirectories(
        outputText(runCommand(lsof, {"-a", "-d", "cwd", "-p", pids, "-Fpn"},
                              {.timeout = kScanTimeout, .environment = utf8Locale()})));
    // Linux marks a working folder that was removed; the folder is still the path.
    for (auto& [pid, path] : folders)
        if (path.ends_with(kDeletedMark)) path.resize(path.size() - kDeletedMark.size());
    return folders;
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

} // namespace

std::vector<ListeningPort> scan() {
    const auto lsof = toolPath(&ToolPaths::lsof);
    if (!lsof) return {};
    std::vector<ListeningPort> ports =
        parseListeners(outputText(runCommand(*lsof, {"-nP", "+c", "0", "-iTCP", "-sTCP:LISTEN", "-Fpcn"},
                                             {.timeout = kScanTimeout, .environment = utf8Locale()})));

    std::vector<int32_t> listenerPids;
    std::set<int32_t> seen;
    for (const auto& p : ports)
        if (seen.insert(p.pid).second) listenerPids.push_back(p.pid);
    if (listenerPids.empty()) return {};
    const std::string pidList = joinPids(listenerPids);

    // These need only the listeners, so they run side by side.
    auto foldersRun = std::async(std::launch::async, workingDirectories, *lsof, pidList);
    std::future<std::map<int32_t, std::string>> labelsRun;
    if (toolPath(&ToolPaths::launchctl)) labelsRun = std::async(std::launch::async, launchdLabels);
    std::future<std::map<int64_t, std::string>> containersRun;
    const bool anyRuntime =
        std::any_of(ports.begin(), ports.end(), [](auto& p) { return p.isContainerRuntime(); });
    if (anyRuntime && dockerExecutable()) containersRun = std::async(std::launch::async, containerPorts);
    // The process tree of the last pass depends on nothing here either.
    auto treeRun = std::async(std::launch::async, readProcessTree);

    // The parents' details serve only to find artisan-serve workers. The parents are foreseen from
    // /proc, so their ps starts together with the details' ps, and one whose command line surely
    // holds no "artisan" is left out. A parent the details name that was not foreseen (re-parented
    // in between) is looked at afterwards. The workers come out as from one run for all parents.
    std::set<int32_t> foreseen;
    std::vector<int32_t> candidates;
    for (auto pid : listenerPids) {
        const auto ppid = parentPidFromProc(pid);
        if (ppid && *ppid > 1 && foreseen.insert(*ppid).second && mayRunArtisanServe(*ppid))
            candidates.push_back(*ppid);
    }
    std::future<DetailsMap> parentsRun;
    if (!candidates.empty())
        parentsRun = std::async(std::launch::async, fetchProcessDetails, joinPids(candidates));

    const DetailsMap details = fetchProcessDetails(pidList);
    std::set<int32_t> parentPids;
    for (const auto& [pid, d] : details)
        if (d.ppid > 1) parentPids.insert(d.ppid);
    DetailsMap parents = parentsRun.valid() ? parentsRun.get() : DetailsMap{};
    std::erase_if(parents, [&](const auto& entry) { return !parentPids.count(entry.first); });
    std::vector<int32_t> unforeseen;
    for (auto pid : parentPids)
        if (!foreseen.count(pid) && mayRunArtisanServe(pid)) unforeseen.push_back(pid);
    if (!unforeseen.empty()) parents.merge(fetchProcessDetails(joinPids(unforeseen)));
    const WorkersMap workers = artisanWorkers(details, parents);

    auto folders = foldersRun.get();
    // A worker's parent needs its folder too; ask only for those the first run did not cover.
    std::vector<int32_t> missingParents;
    for (const auto& [worker, parent] : workers)
        if (!seen.count(parent.first) &&
            std::find(missingParents.begin(), missingParents.end(), parent.first) == missingParents.end())
            missingParents.push_back(parent.first);
    if (!missingParents.empty())
        for (auto& [pid, path] : workingDirectories(*lsof, joinPids(missingParents)))
            folders[pid] = path;

    const auto labels = labelsRun.valid() ? labelsRun.get() : std::map<int32_t, std::string>{};
    const auto containers = containersRun.valid() ? containersRun.get() : std::map<int64_t, std::string>{};

    const Date now = std::chrono::system_clock::now();
    for (auto& record : ports) {
        const ProcessDetails* d = find(details, record.pid);
        record.cwd = lookup(folders, record.pid);
        if (d) {
            record.startedAt = startedAt(now, d->uptime);
            record.args = d->args;
            record.cpu = d->cpu;
            record.memoryKB = d->memoryKB;
        }
        record.service = lookup(labels, record.pid);
        if (!record.service && d) record.service = lookup(labels, d->ppid);
        if (record.isContainerRuntime()) record.container = lookup(containers, record.port);

        if (const auto* worker = find(workers, record.pid)) {
            const auto& [parentPid, parent] = *worker;
            record.workerPID = record.pid;
            record.pid = parentPid;
            if (auto parentFolder = lookup(folders, parentPid)) record.cwd = std::move(parentFolder);
            record.startedAt = startedAt(now, parent.uptime);
            record.args = parent.args;
            record.hostApp.reset();
            record.agent.reset();
        }
    }

    annotateHostAppsAndAgents(ports, treeRun.get());
    return ports;
}

} // namespace quaymark::PortScanner
