#include "async/background.h"
#include "async/sleep.h"
#include "discovery/systemd_units.h"
#include "os/tool_paths.h"
#include "store/port_store.h"

#include <chrono>
#include <unistd.h>

using namespace std::chrono_literals;

namespace quaymark {

namespace {
constexpr std::chrono::milliseconds kDockerRestartTimeout = 60s;
constexpr std::chrono::milliseconds kKickstartTimeout = 10s;
constexpr auto kStartedPause = 1500ms;   // after a kickstart, a retry or a start again
constexpr auto kRestartedPause = 1000ms; // after a dev server was started again
constexpr int kExitProbes = 50;
constexpr auto kExitProbeInterval = 100ms;

bool holdsPort(const std::vector<ListeningPort>& ports, int64_t number) {
    return std::any_of(ports.begin(), ports.end(), [&](const ListeningPort& p) { return p.port == number; });
}
} // namespace

Task<void> PortStore::restart(ListeningPort port) {
    const auto container = port.containerName();
    if (!container && !port.service && !(port.hasProjectFolder() && port.args)) co_return;

    auto verified = co_await verifyPID(port);
    if (!verified) co_return;

    if (container) {
        std::vector<std::string> arguments{"restart", *container};
        co_await runDocker(std::move(arguments), kDockerRestartTimeout);
        co_await refresh();
        co_return;
    }

    if (port.isSystemdService()) {
        // Homebrew units too. A refusal is said; success leaves `error` as it was.
        auto restarting = background([unit = *port.service, manager = port.serviceManager] {
            return runSystemctl("restart", unit, manager, kKickstartTimeout);
        });
        std::optional<std::string> failure = co_await restarting;
        if (failure) error = std::move(failure);
        co_await sleepFor(kStartedPause);
        co_await refresh();
        co_return;
    }
    if (port.service) {
        // Homebrew services too, by their full label; what launchctl answers is not examined.
        if (auto launchctl = toolPath(&ToolPaths::launchctl)) {
            std::vector<std::string> arguments{"kickstart", "-k",
                                               "gui/" + std::to_string(getuid()) + "/" + *port.service};
            co_await runTool(*launchctl, std::move(arguments), kKickstartTimeout);
        }
        co_await sleepFor(kStartedPause);
        co_await refresh();
        co_return;
    }

    // A dev server: started again as it was, with its own arguments and environment. They are
    // read by PID before the signal; the signal goes through the hold, and it only succeeds
    // while the held process still exists, so what was read belongs to it.
    auto read = services_.processInfo;
    if (!read) read = &ProcessArguments::info;
    const int32_t pid = port.pid;
    auto readLive = [read, pid] { return read(pid); }; // named: g++ 12 frees a lambda temporary twice
    std::optional<ProcessArguments::Info> live = co_await background(std::move(readLive));

    if (!sendTerminate(port, *verified->process)) co_return;
    for (int sleeps = 0; verified->process->send(0) == 0 && sleeps < kExitProbes; ++sleeps)
        co_await sleepFor(kExitProbeInterval); // a cancelled sleep does not end the wait
    if (verified->process->send(0) == 0) {
        error = port.command + " (PID " + std::to_string(pid) + ") didn't stop within 5 seconds.";
        co_return;
    }
    co_await waitForWorkerExit(*verified);

    std::optional<std::string> execLine;
    std::optional<std::map<std::string, std::string>> environment;
    if (live) {
        execLine = ProcessArguments::shellQuoted(live->arguments);
        environment = live->environment;
    }
    // The recorded command line still names the command and its log file.
    if (!startCommand(*port.args, *port.cwd, execLine, environment)) co_return;
    co_await sleepFor(kRestartedPause);
    co_await refresh();
}

Task<void> PortStore::killAndRetry(int64_t port, std::string args, std::string cwd) {
    const auto& current = ports.get();
    const auto holder =
        std::find_if(current.begin(), current.end(), [&](const ListeningPort& p) { return p.port == port; });
    if (holder != current.end()) {
        ListeningPort record = *holder;
        co_await stop(record);
    }
    if (holdsPort(ports.get(), port)) {
        error = "Port " + std::to_string(port) + " is still in use \u2014 " + args + " wasn't started.";
        co_return;
    }
    startCommand(args, cwd);
    co_await sleepFor(kStartedPause);
    co_await refresh();
}

Task<void> PortStore::relaunch(std::string args, std::string cwd) {
    startCommand(args, cwd);
    co_await sleepFor(kStartedPause);
    co_await refresh();
}

} // namespace quaymark
