#include "cli/command_line.h"
#include "cli/terminal_output.h"
#include "discovery/port_scanner.h"
#include "discovery/process_signal.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace quaymark {

namespace {

// The artisan parent may take its worker down itself within this.
constexpr std::chrono::milliseconds kWorkerGrace{500};

// How to stop a port owned by a service or a container; none for a plain process.
std::optional<std::string> stopHint(const ListeningPort& port, int64_t n) {
    const std::string on = port.command + " on :" + std::to_string(n);
    if (port.service) {
        const auto brew = port.brewServiceName();
        const std::string hint =
            brew ? "brew services stop " + *brew
                 : "launchctl bootout gui/" + std::to_string(getuid()) + "/" + *port.service;
        return on + " is a launchd service \u2014 stop it with: " + hint;
    }
    const std::string proxy = on + " is Docker's port proxy \u2014 stop the container with: ";
    if (const auto name = port.containerName()) return proxy + "docker stop " + *name;
    if (port.isContainerRuntime()) return proxy + "docker ps, then docker stop <container>";
    return std::nullopt;
}

} // namespace

int32_t killPort(int64_t n) {
    std::vector<ListeningPort> matches = PortScanner::scan();
    std::erase_if(matches, [n](const ListeningPort& p) { return p.port != n; });
    if (matches.empty()) return writeError("Nothing is listening on :" + std::to_string(n) + ".");

    int32_t status = 0;
    for (const auto& match : matches) {
        const ListeningPort port = escapedForTerminal(match);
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
        if (port.workerPID) {
            // The artisan parent may take its worker down itself; give it the chance first.
            std::this_thread::sleep_for(kWorkerGrace);
            signalProcess(*port.workerPID, SIGTERM);
        }
        printLine("Stopped " + port.command + " (PID " + std::to_string(port.pid) +
                  ") on :" + std::to_string(n) + ".");
    }
    return status;
}

} // namespace quaymark
