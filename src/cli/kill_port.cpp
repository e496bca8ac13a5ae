#include "cli/command_line.h"
#include "cli/terminal_output.h"
#include "discovery/port_scanner.h"
#include "discovery/proc_net_tcp.h"
#include "os/process_signal.h"

#include <algorithm>

#include <chrono>
#include <csignal>
#include <cstring>
#include <set>
#include <thread>
#include <unistd.h>

namespace quaymark {

namespace {

using namespace std::chrono_literals;

// How long a stop is given to show, and how often it is looked for.
constexpr auto kStopConfirmWindow = 2s;
constexpr auto kStopConfirmPoll = 50ms;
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

// Waits up to the confirmation window for the signalled processes to end; whether they did.
bool endsWithinWindow(const std::vector<int32_t>& pids) {
    const auto until = std::chrono::steady_clock::now() + kStopConfirmWindow;
    for (;;) {
        if (std::none_of(pids.begin(), pids.end(), isProcessRunning)) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(kStopConfirmPoll);
    }
}

std::string portText(int64_t n) {
    return std::to_string(n);
}

} // namespace

int32_t killPort(int64_t n) {
    if (const auto problem = PortScanner::scanProblem()) return writeError(*problem);
    PortScanner::ScanResult scan = PortScanner::scanListening();
    if (scan.failure) return writeError(*scan.failure);
    std::vector<ListeningPort> matches = std::move(scan.ports);
    std::erase_if(matches, [n](const ListeningPort& p) { return p.port != n; });
    if (matches.empty()) {
        // A normal user's lsof sees no other user's processes; the kernel's table still shows
        // their sockets, so "nothing" would be wrong.
        if (const auto uid = otherUserListening(n))
            return writeError("Port " + portText(n) + " is in use by a process of another user (UID " +
                              std::to_string(*uid) + ") \u2014 stop it with: sudo berthctl kill " +
                              portText(n));
        return writeError("Nothing is listening on :" + portText(n) + ".");
    }

    int32_t status = 0;
    bool anyStopped = false;
    std::set<int32_t> seen;
    for (const auto& match : matches) {
        const ListeningPort port = escapedForTerminal(match);
        seen.insert(port.pid);
        if (const auto hint = stopHint(port, n)) {
            printLine(*hint);
            status = 1;
            continue;
        }
        if (const int error = signalProcess(port.pid, SIGTERM); error != 0) {
            writeError("Couldn't stop " + port.command + " (PID " + std::to_string(port.pid) +
                       "): " + std::strerror(error) + ".");
            status = 1;
            continue;
        }
        std::vector<int32_t> signalled{port.pid};
        if (port.workerPID) {
            seen.insert(*port.workerPID);
            // The artisan parent may take its worker down itself; give it the chance first.
            std::this_thread::sleep_for(kWorkerGrace);
            signalProcess(*port.workerPID, SIGTERM);
            signalled.push_back(*port.workerPID);
        }
        // A signal sent is not a process stopped: it may ignore SIGTERM or take its time.
        if (!endsWithinWindow(signalled)) {
            writeError(port.command + " (PID " + std::to_string(port.pid) +
                       ") didn't stop within 2 seconds.");
            status = 1;
            continue;
        }
        anyStopped = true;
        printLine("Stopped " + port.command + " (PID " + std::to_string(port.pid) + ") on :" + portText(n) +
                  ".");
    }
    if (!anyStopped) return status;

    // Others may share the port (SO_REUSEPORT, pre-forked workers of one command show as one).
    std::vector<ListeningPort> left = PortScanner::scan();
    for (const auto& other : left) {
        if (other.port != n || seen.count(other.pid) || !isProcessRunning(other.pid)) continue;
        const ListeningPort port = escapedForTerminal(other);
        writeError("Port " + portText(n) + " is still in use by " + port.command + " (PID " +
                   std::to_string(port.pid) + ").");
        status = 1;
    }
    return status;
}

} // namespace quaymark
