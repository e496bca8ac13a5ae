#include "cli/kill_port.h"

#include "cli/command_line.h"
#include "cli/terminal_output.h"
#include "discovery/port_scanner.h"
#include "discovery/proc_listeners.h"
#include "discovery/proc_readers.h"
#include "discovery/process_tree.h"
#include "discovery/unicode_text.h"
#include "discovery/watcher_job.h"
#include "os/proc_root.h"
#include "os/process_signal.h"
#include "os/process_signals.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <unistd.h>

namespace quaymark {

namespace {

using namespace std::chrono_literals;

// How long the signalled processes are given, all together, to end.
constexpr std::chrono::milliseconds kStopConfirmWindow = 2s;
// The artisan parent may take its worker down itself within this.
constexpr std::chrono::milliseconds kWorkerGrace{500};

// How to stop a port owned by a service or a container; none for a plain process.
std::optional<std::string> stopHint(const ListeningPort& port, int64_t n) {
    const std::string on = port.command + " on :" + std::to_string(n);
    if (port.service) {
        const auto brew = port.brewServiceName();
        std::string hint;
        if (brew)
            hint = "brew services stop " + *brew;
        else if (port.serviceManager == ServiceManager::systemdUser)
            hint = "systemctl --user stop " + *port.service;
        else if (port.serviceManager == ServiceManager::systemd)
            hint = std::string(getuid() == 0 ? "" : "sudo ") + "systemctl stop " + *port.service;
        else
            hint = "launchctl bootout gui/" + std::to_string(getuid()) + "/" + *port.service;
        const char* manager = port.isSystemdService() ? "systemd" : "launchd";
        return on + " is a " + manager + " service \u2014 stop it with: " + hint;
    }
    const std::string proxy = on + " is Docker's port proxy \u2014 stop the container with: ";
    if (const auto name = port.containerName()) return proxy + "docker stop " + *name;
    if (port.isContainerRuntime()) return proxy + "docker ps, then docker stop <container>";
    return std::nullopt;
}

std::string portText(int64_t n) {
    return std::to_string(n);
}

// One process a stop signals. Held from right after the scan, so every signal reaches the
// process the scan listed, never one that has taken over its PID since.
struct Target {
    int32_t pid = 0;
    std::unique_ptr<ProcessSignals::Process> held; // none: gone before the hold
    bool signalled = false;                        // the signal reached it, or it had ended by then
    int failure = 0;                               // errno of a signal that could not be sent
    bool ended = false;
};

// The process running as `pid` now, when it is the one the scan read: one that started at another
// time has taken over the PID. Without a reading of the scan's own (no process file system, a
// holder only lsof named) there is nothing to check against, and the hold alone stands.
Target holdScanned(int32_t pid, const PortScanner::ProcStats& scanned) {
    Target target{pid, PidfdSignals::shared().hold(pid)};
    const ProcStat* then = scanned.kept(pid);
    if (!target.held || !then || !isSignallablePid(pid)) return target;
    PortScanner::ProcStats now;
    const ProcStat* current = now.of(pid);
    // Read after the hold: while the held process still runs, what was read is its own.
    if (target.held->send(0) == ESRCH || !current || current->startTicks != then->startTicks)
        target.held.reset();
    return target;
}

void terminate(Target& target) {
    if (!target.held) return;
    const int error = target.held->send(SIGTERM);
    // One that ended before the signal reached it is as stopped as one the signal ended.
    if (error == 0 || error == ESRCH)
        target.signalled = true;
    else
        target.failure = error;
}

// A match stopped by signals: its process, the artisan worker that listens for it, the other
// processes that hold its socket (a pre-forked server's workers), and the job of the watcher that
// runs it (the watcher first: it would start the server again), with that job's command line.
struct Stop {
    ListeningPort port; // safe to print
    Target process;
    std::optional<Target> worker;
    std::vector<Target> sharers;
    std::vector<Target> job;
    std::string jobLine; // safe to print

    template <class Visit> void eachTarget(Visit visit) {
        for (Target& member : job)
            visit(member);
        visit(process);
        if (worker) visit(*worker);
        for (Target& sharer : sharers)
            visit(sharer);
    }
};

// The job of the watcher that runs the server, held from its head down while each one's parent is
// held already, so a PID let go and taken since is left alone. Empty for a server no watcher runs.
std::vector<Target> holdWatcherJob(const ListeningPort& port, std::string& line) {
    if (!port.args) return {};
    const auto job = watcherJob(port.pid, readRestartCommand(port.pid, *port.args));
    if (!job) return {};
    std::vector<Target> held;
    held.push_back({job->pid, PidfdSignals::shared().hold(job->pid)});
    if (!held.front().held) return {};
    std::set<int32_t> members{job->pid};
    const ProcessTree tree = PortScanner::readProcessTree();
    for (const int32_t pid : PortScanner::descendants(job->pid, tree)) {
        if (pid == port.pid) continue;
        Target member{pid, PidfdSignals::shared().hold(pid)};
        const auto parent = member.held ? member.held->parentPID() : std::nullopt;
        if (!parent || !members.count(*parent)) continue;
        members.insert(pid);
        held.push_back(std::move(member));
    }
    line = escapedForTerminal(job->commandLine);
    return held;
}

std::string workersText(size_t count) {
    return std::to_string(count) + (count == 1 ? " worker" : " workers");
}

// The line for a stop that ended every process it signalled.
std::string stoppedLine(const Stop& stop, int64_t n) {
    const ListeningPort& port = stop.port;
    const std::string pid = "PID " + std::to_string(port.pid);
    const auto workers = static_cast<size_t>(std::count_if(
        stop.sharers.begin(), stop.sharers.end(), [](const Target& t) { return t.held != nullptr; }));
    const std::string watcher = stop.job.empty() ? ""
                                                 : " with its watcher " + stop.jobLine + " (PID " +
                                                       std::to_string(stop.job.front().pid) + ")";
    if (stop.process.held)
        return "Stopped " + port.command + " (" + pid + (workers ? " and " + workersText(workers) : "") +
               ") on :" + portText(n) + watcher + ".";
    return port.command + " (" + pid + ") on :" + portText(n) + " had already exited" +
           (workers ? "; stopped its " + workersText(workers) : "") + ".";
}

// Who holds a socket listening on the port that no process this one may look into holds, and how
// it can be stopped, when it can: another user's process, or one of ours that can't be inspected
// (made non-dumpable), which sudo reaches; a process outside this PID namespace, which nothing run
// here reaches; for root, which sees every process of its namespace, one of those outside it or a
// socket no process holds. None when the kernel lists no listener there.
struct Unseen {
    std::string who;
    std::string stop; // how, or that it can't be
};
std::optional<Unseen> unseenListener(int64_t n) {
    const std::vector<uid_t> owners = PortScanner::listenerOwners(n);
    if (owners.empty()) return std::nullopt;
    const uid_t self = ::geteuid();
    const auto other = std::find_if(owners.begin(), owners.end(), [self](uid_t uid) { return uid != self; });
    const std::string uid = "(UID " + std::to_string(other != owners.end() ? *other : self) + ")";
    const bool outsideView = inChildPidNamespace();
    if (self == 0 && outsideView)
        return Unseen{"a process outside this PID namespace " + uid,
                      "stop it from the namespace it runs in; sudo can't reach it from here"};
    if (self == 0)
        return Unseen{"a socket no process holds " + uid + ", such as the kernel's own",
                      "berthctl can't stop it"};
    const std::string who = other != owners.end() ? "a process of another user " + uid
                                                  : "a process that can't be inspected " + uid;
    const std::string sudo = "stop it with: sudo berthctl kill " + portText(n);
    if (outsideView)
        return Unseen{who + ", or one outside this PID namespace",
                      sudo + ", or from the namespace it runs in"};
    return Unseen{who, sudo};
}

// The scan saw no listener on the port; the kernel's own list may still show one.
int32_t nothingSeenOn(int64_t n) {
    const auto unseen = unseenListener(n);
    if (!unseen) return writeError("Nothing is listening on :" + portText(n) + ".");
    return writeError("Port " + portText(n) + " is in use by " + unseen->who + " \u2014 " + unseen->stop);
}

} // namespace

int32_t killPort(int64_t n) {
    return killPort(n, {});
}

int32_t killPort(int64_t n, const KillSteps& steps) {
    if (const auto problem = PortScanner::scanProblem()) return writeError(*problem);
    PortScanner::ProcStats scanned;
    PortScanner::ScanResult scan = PortScanner::scanListeningKeeping(scanned);
    if (scan.failure) return writeError(*scan.failure);
    std::vector<ListeningPort> matches = std::move(scan.ports);
    std::erase_if(matches, [n](const ListeningPort& p) { return p.port != n; });
    if (matches.empty()) return nothingSeenOn(n);
    if (steps.afterScan) steps.afterScan();

    int32_t status = 0;
    std::set<int32_t> seen;
    std::vector<Stop> stops;
    for (const auto& match : matches) {
        ListeningPort port = escapedForTerminal(match);
        seen.insert(port.pid);
        if (port.workerPID) seen.insert(*port.workerPID);
        seen.insert(port.sharingPIDs.begin(), port.sharingPIDs.end());
        if (const auto hint = stopHint(port, n)) {
            printLine(*hint);
            status = 1;
            continue;
        }
        Stop stop{port, holdScanned(port.pid, scanned), std::nullopt, {}, {}, {}};
        if (port.workerPID) stop.worker = holdScanned(*port.workerPID, scanned);
        for (const int32_t pid : port.sharingPIDs)
            stop.sharers.push_back(holdScanned(pid, scanned));
        stop.job = holdWatcherJob(match, stop.jobLine);
        for (const Target& member : stop.job)
            seen.insert(member.pid);
        stops.push_back(std::move(stop));
    }
    if (steps.afterHold) steps.afterHold();

    // Every match is signalled before any is waited for: a parent that takes its children down
    // (a reloader) may end them while they wait their turn, and the port is free the sooner.
    bool anyWorker = false;
    for (Stop& stop : stops) {
        for (Target& member : stop.job)
            terminate(member);
        terminate(stop.process);
        if (stop.process.failure) continue;
        for (Target& sharer : stop.sharers)
            terminate(sharer);
        anyWorker = anyWorker || stop.worker;
    }
    if (anyWorker) {
        // The artisan parent may take its worker down itself; give it the chance first. Whether
        // the worker's own signal could be sent is not asked.
        std::this_thread::sleep_for(kWorkerGrace);
        for (Stop& stop : stops)
            if (stop.worker && !stop.process.failure) {
                terminate(*stop.worker);
                stop.worker->failure = 0;
            }
    }
    // A signal sent is not a process stopped: it may ignore SIGTERM or take its time.
    const auto until = std::chrono::steady_clock::now() + kStopConfirmWindow;
    for (Stop& stop : stops)
        stop.eachTarget([until](Target& target) {
            if (!target.signalled) return;
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            target.ended = target.held->waitForExit(std::max(left, 0ms));
        });

    bool anyEnded = false;
    for (Stop& stop : stops) {
        const std::string& command = stop.port.command;
        bool failed = false;
        stop.eachTarget([&](const Target& target) {
            const std::string who = command + " (PID " + std::to_string(target.pid) + ")";
            if (target.failure) {
                writeError("Couldn't stop " + who + ": " + std::strerror(target.failure) + ".");
                failed = true;
            } else if (target.signalled && !target.ended) {
                writeError(who + " didn't stop within 2 seconds.");
                failed = true;
            }
        });
        if (failed) {
            status = 1;
            continue;
        }
        anyEnded = true;
        printLine(stoppedLine(stop, n));
    }
    if (!anyEnded) return status;

    // Others may share the port: another command, or processes with sockets of their own
    // (SO_REUSEPORT).
    bool listed = false;
    for (const auto& other : PortScanner::scan()) {
        if (other.port != n) continue;
        listed = true;
        if (seen.count(other.pid) || !isProcessRunning(other.pid)) continue;
        const ListeningPort port = escapedForTerminal(other);
        writeError("Port " + portText(n) + " is still in use by " + port.command + " (PID " +
                   std::to_string(port.pid) + ").");
        status = 1;
    }
    if (!listed)
        if (const auto unseen = unseenListener(n)) {
            writeError("Port " + portText(n) + " is still in use by " + unseen->who + ".");
            status = 1;
        }
    return status;
}

} // namespace quaymark
