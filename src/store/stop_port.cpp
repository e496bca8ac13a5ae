#include "async/background.h"
#include "async/sleep.h"
#include "discovery/proc_listeners.h"
#include "discovery/process_runner.h"
#include "discovery/report_name.h"
#include "discovery/systemd_units.h"
#include "discovery/text_lines.h"
#include "discovery/watcher_job.h"
#include "os/tool_paths.h"
#include "store/port_store.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <set>
#include <unistd.h>
#include <utility>

using namespace std::chrono_literals;

namespace quaymark {

namespace {

constexpr auto kSameProcessWindow = 3s; // between recorded and re-read start times
constexpr std::chrono::milliseconds kDockerStopTimeout = 30s;
constexpr std::chrono::milliseconds kBrewStopTimeout = 30s;
constexpr std::chrono::milliseconds kBootoutTimeout = 10s;
constexpr int kWorkerPolls = 40;
constexpr int kWorkerTermPoll = 20;
constexpr auto kWorkerPollInterval = 100ms;
constexpr auto kRescanPause = 500ms;
// How long a stopped process is given to end.
constexpr std::chrono::milliseconds kStopConfirmWindow = 2s;
constexpr int kMostParents = 64; // a server is never this deep below its own parent

} // namespace

ProcessSignals& PortStore::processSignals() const {
    return services_.processSignals ? *services_.processSignals : PidfdSignals::shared();
}

Task<void> PortStore::stop(ListeningPort port) {
    auto verified = co_await verifyPID(port);
    if (!verified) co_return;
    if (auto name = port.containerName()) {
        std::vector<std::string> arguments{"stop", *name};
        co_await runDocker(std::move(arguments), kDockerStopTimeout);
    } else if (port.service) {
        co_await stopService(*port.service, port.brewServiceName(), port.serviceManager);
    } else {
        co_await holdWatcherJob(port, *verified);
        if (!sendTerminate(port, *verified->process)) co_return;
        co_await waitForWorkerExit(*verified);
        // A signal sent is not a process stopped: it may ignore SIGTERM or take its time.
        std::shared_ptr<ProcessSignals::Process> held = verified->process;
        auto waiting = background([held] { return held->waitForExit(kStopConfirmWindow); });
        const bool ended = co_await waiting;
        if (!ended) {
            error = port.command + " (PID " + std::to_string(held->pid()) + ") didn't stop within 2 seconds.";
        } else {
            co_await sleepFor(kRescanPause);
            co_await refresh();
            // Others may share the port (SO_REUSEPORT, pre-forked workers of one command show as one).
            std::string others;
            for (const auto& p : ports.get())
                if (p.port == port.port && p.pid != port.pid && p.pid != port.workerPID.value_or(0))
                    others +=
                        (others.empty() ? "" : ", ") + p.command + " (PID " + std::to_string(p.pid) + ")";
            if (!others.empty())
                error = "Port " + std::to_string(port.port) + " is still in use by " + others + ".";
            co_return;
        }
    }
    co_await sleepFor(kRescanPause); // a cancelled pause still rescans
    co_await refresh();
}

bool PortStore::stopsWithStopAll(const ListeningPort& p, int32_t ownPID) {
    // Cheapest first: the panel asks this of every row it shows. A service (Homebrew's too) is
    // never stopped, so what is left of a dev server is a known one or one in a project folder.
    if (p.container || p.service || p.pid == ownPID) return false;
    const bool devServer = (p.cwd && !p.inSessionRootFolder()) || p.isKnownService();
    return devServer && !p.isContainerRuntime();
}

Task<void> PortStore::stopAll(std::vector<ListeningPort> ports) {
    std::vector<ListeningPort> candidates;
    std::set<int32_t> pids;
    const int32_t ownPID = static_cast<int32_t>(getpid());
    for (const auto& p : ports) {
        if (!stopsWithStopAll(p, ownPID)) continue;
        if (pids.insert(p.pid).second) candidates.push_back(p);
    }
    std::vector<std::string> failures;
    for (const auto& candidate : candidates) {
        auto verified = co_await verifyPID(candidate);
        if (verified) co_await holdWatcherJob(candidate, *verified);
        if (verified && sendTerminate(candidate, *verified->process)) {
            co_await waitForWorkerExit(*verified);
        } else {
            failures.push_back(reportName(candidate));
        }
    }
    co_await sleepFor(kRescanPause);
    co_await refresh();
    if (!failures.empty()) {
        std::string names;
        for (const auto& name : failures)
            names += (names.empty() ? "" : ", ") + name;
        error = "Couldn't stop " + names + ".";
    }
}

Task<std::optional<PortStore::VerifiedProcess>> PortStore::verifyPID(ListeningPort port) {
    const std::string pid = std::to_string(port.pid);
    if (!port.startedAt || !port.args) {
        error = "Couldn't verify PID " + pid + " is still " + reportName(port) + " — nothing was stopped.";
        co_return std::nullopt;
    }
    // Held before the check, so what is checked is what gets signalled.
    std::shared_ptr<ProcessSignals::Process> process = processSignals().hold(port.pid);
    auto fetch = services_.processDetails ? services_.processDetails : PortScanner::fetchProcessDetails;
    // Named, not a temporary inside the co_await: g++ 12 destroys such temporaries twice.
    auto reading = background([fetch, pid] { return fetch(pid); });
    PortScanner::DetailsMap details = co_await reading;
    auto entry = details.find(port.pid);
    // Gone before the hold, or since the check: either way it is not the process checked.
    const bool gone = !process || entry == details.end() || process->send(0) == ESRCH;
    if (gone) {
        error = reportName(port) + " already exited.";
        co_await refresh();
        co_return std::nullopt;
    }
    const auto started = clock().now() - std::chrono::duration_cast<Date::duration>(
                                             std::chrono::duration<double>(entry->second.uptime));
    const auto apart = std::chrono::duration<double>(started - *port.startedAt);
    if (entry->second.args != *port.args || !(std::chrono::abs(apart) < kSameProcessWindow)) {
        error = "PID " + pid + " now belongs to a different process — nothing was stopped.";
        co_await refresh();
        co_return std::nullopt;
    }
    // The worker and the sharers count only while they are still children of the process just
    // checked.
    const auto holdChild = [&](int32_t pid) -> std::shared_ptr<ProcessSignals::Process> {
        std::shared_ptr<ProcessSignals::Process> child = processSignals().hold(pid);
        return child && child->parentPID() == port.pid ? child : nullptr;
    };
    VerifiedProcess verified{process, port.workerPID ? holdChild(*port.workerPID) : nullptr, {}};
    for (const int32_t pid : port.sharingPIDs)
        if (auto sharer = holdChild(pid)) verified.sharers.push_back(std::move(sharer));
    if (!port.containerName() && !port.service) co_await holdSocketSharers(port, verified);
    co_return verified;
}

Task<void> PortStore::holdWatcherJob(ListeningPort port, VerifiedProcess& verified) {
    if (port.containerName() || port.service) co_return;
    auto read = restartReader();
    auto reading =
        background([read, pid = port.pid, args = *port.args] { return watcherJob(pid, read(pid, args)); });
    const std::optional<WatcherJob> job = co_await reading;
    if (!job) co_return;
    auto family = co_await holdFamily(job->pid, port.pid);
    if (!family) co_return;
    std::set<int32_t> held{verified.process->pid()};
    if (verified.worker) held.insert(verified.worker->pid());
    for (const auto& sharer : verified.sharers)
        held.insert(sharer->pid());
    // The head first: a watcher whose server ends before it would start the server again.
    for (size_t i = 1; i < family->size(); ++i)
        if (!held.count((*family)[i]->pid())) verified.sharers.push_back((*family)[i]);
    if (!held.count(family->front()->pid()))
        verified.sharers.push_back(std::exchange(verified.process, family->front()));
}

Task<void> PortStore::holdSocketSharers(ListeningPort port, VerifiedProcess& verified) {
    // The scans read a process's descriptors again only now and then: a pre-forked server's
    // parent that bound its socket after they read it shows as its first worker. So every
    // process is read here.
    std::function<std::vector<int32_t>(int32_t, int64_t)> read = services_.socketSharers;
    if (!read) read = &PortScanner::socketSharers;
    const int32_t holder = verified.worker ? *port.workerPID : port.pid;
    auto reading = background([read, holder, number = port.port] { return read(holder, number); });
    const std::vector<int32_t> found = co_await reading;
    const std::set<int32_t> sharing(found.begin(), found.end());
    std::set<int32_t> held{port.pid};
    if (verified.worker) held.insert(*port.workerPID);
    for (const auto& sharer : verified.sharers)
        held.insert(sharer->pid());
    // A parent that holds it too is the server's own parent process: it goes first, or it starts
    // new workers for those that end. Each is held before its child is asked again, so a PID let
    // go and taken since is never climbed to.
    std::shared_ptr<ProcessSignals::Process> top = verified.process;
    for (int depth = 0; depth < kMostParents; ++depth) {
        const auto parent = top->parentPID();
        if (!parent || *parent <= 1 || !sharing.count(*parent) || held.count(*parent)) break;
        std::shared_ptr<ProcessSignals::Process> above = processSignals().hold(*parent);
        if (!above || top->parentPID() != parent) break;
        held.insert(*parent);
        verified.sharers.push_back(std::exchange(verified.process, above));
        top = std::move(above);
    }
    // The rest while children of one held: the parent's other workers.
    for (const int32_t pid : found) {
        if (held.count(pid)) continue;
        std::shared_ptr<ProcessSignals::Process> sharer = processSignals().hold(pid);
        const auto parent = sharer ? sharer->parentPID() : std::nullopt;
        if (!parent || !held.count(*parent)) continue;
        held.insert(pid);
        verified.sharers.push_back(std::move(sharer));
    }
}

bool PortStore::sendTerminate(const ListeningPort& port, ProcessSignals::Process& process) {
    const int failure = process.send(SIGTERM);
    if (failure == 0) {
        error = std::nullopt;
        return true;
    }
    if (failure == EPERM)
        error = "No permission to stop " + port.command + " (PID " + std::to_string(process.pid()) + ").";
    else
        error = "Couldn't stop " + port.command + ": " + std::strerror(failure) + ".";
    return false;
}

Task<void> PortStore::runDocker(std::vector<std::string> arguments, std::chrono::milliseconds timeout) {
    auto docker = dockerExecutable();
    if (!docker) {
        error = std::string("Couldn't find the docker command.");
        co_return;
    }
    auto running = background([path = *docker, arguments, timeout] {
        return runCommand(path, arguments, {.mergeStderr = true, .timeout = timeout});
    });
    RunResult run = co_await running;
    const std::string& output = run.output;
    // docker stop and docker restart echo the container's name, and nothing else, on success. A
    // run cut off at the output limit failed whatever it began with.
    auto lines = nonEmptyLines(output);
    if (run.end != RunEnd::outputLimit && lines.size() == 1 && !arguments.empty() &&
        lines[0] == arguments.back()) {
        error = std::nullopt;
        co_return;
    }
    if (output.empty()) co_return;
    error = "docker " + (arguments.empty() ? std::string() : arguments.front()) + ": " +
            std::string(trimmedWhitespace(output));
}

Task<void> PortStore::stopService(std::string label, std::optional<std::string> name,
                                  ServiceManager manager) {
    std::optional<std::string> brew = name ? toolPath(&ToolPaths::brew) : std::nullopt;
    if (brew) {
        std::vector<std::string> arguments{"services", "stop", *name};
        co_await runTool(*brew, std::move(arguments), kBrewStopTimeout);
    } else if (manager != ServiceManager::launchd) {
        // Through systemd, so it does not start the unit again as it would after a plain signal.
        // A refusal (no permission for a system unit) is said, not passed over as a stop.
        auto stopping =
            background([label, manager] { return runSystemctl("stop", label, manager, kBootoutTimeout); });
        std::optional<std::string> failure = co_await stopping;
        error = std::move(failure);
        co_return;
    } else if (auto launchctl = toolPath(&ToolPaths::launchctl)) {
        std::vector<std::string> arguments{"bootout", "gui/" + std::to_string(getuid()) + "/" + label};
        co_await runTool(*launchctl, std::move(arguments), kBootoutTimeout);
    }
    // What the tool printed or returned is not examined.
    error = std::nullopt;
}

Task<void> PortStore::runTool(std::string path, std::vector<std::string> arguments,
                              std::chrono::milliseconds timeout) {
    auto running =
        background([path, arguments, timeout] { runCommand(path, arguments, {.timeout = timeout}); });
    co_await running;
}

Task<void> PortStore::waitForWorkerExit(VerifiedProcess process) {
    // A pre-forked server's workers outlive their parent unless signalled themselves.
    for (const auto& sharer : process.sharers)
        sharer->send(SIGTERM);
    // One that has ended but was not yet collected by its parent still answers signals.
    const auto running = [](const std::shared_ptr<ProcessSignals::Process>& p) {
        return !p->waitForExit(std::chrono::milliseconds(0));
    };
    for (int poll = 0; poll < kWorkerPolls; ++poll) {
        const bool worker = process.worker && process.worker->send(0) == 0;
        if (!worker && std::none_of(process.sharers.begin(), process.sharers.end(), running)) co_return;
        if (worker && poll == kWorkerTermPoll) process.worker->send(SIGTERM);
        co_await sleepFor(kWorkerPollInterval); // a cancelled sleep does not end the polls
    }
}

} // namespace quaymark
