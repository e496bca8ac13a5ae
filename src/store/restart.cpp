#include "async/background.h"
#include "async/sleep.h"
#include "discovery/process_tree.h"
#include "discovery/report_name.h"
#include "discovery/restart_command.h"
#include "discovery/systemd_units.h"
#include "discovery/unicode_text.h"
#include "os/proc_root.h"
#include "os/tool_paths.h"
#include "store/port_store.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <set>
#include <unistd.h>

using namespace std::chrono_literals;

namespace quaymark {

namespace {
constexpr std::chrono::milliseconds kDockerRestartTimeout = 60s;
constexpr std::chrono::milliseconds kKickstartTimeout = 10s;
constexpr auto kStartedPause = 1500ms;   // after a kickstart, a retry or a start again
constexpr auto kRestartedPause = 1000ms; // after a dev server was started again
constexpr int kExitProbes = 50;          // 5 seconds
constexpr int kLateExitProbes = 300;     // 30 seconds more for a slow one
constexpr auto kExitProbeInterval = 100ms;

bool holdsPort(const std::vector<ListeningPort>& ports, int64_t number) {
    return std::any_of(ports.begin(), ports.end(), [&](const ListeningPort& p) { return p.port == number; });
}

// The kernel's name of a process, for a message.
std::string processName(int32_t pid) {
    const auto stat = readProcStat(pid);
    return stat ? displayText(stat->comm) : "process";
}
} // namespace

Task<void> PortStore::restart(ListeningPort port) {
    auto quiet = std::make_shared<std::set<int64_t>>();
    co_await restartQuietly(std::move(port), quiet);
    releaseQuiet(*quiet);
}

Task<void> PortStore::restartQuietly(ListeningPort port, std::shared_ptr<std::set<int64_t>> quiet) {
    const auto container = port.containerName();
    if (!container && !port.service && !(port.hasProjectFolder() && port.args)) co_return;

    holdQuiet(portsOf({port.pid}, port.port), *quiet);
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

    // A dev server: what starts it again is decided before anything is stopped, from its own
    // arguments and environment, or from those of the command that started it. They are read
    // by PID before the signal; the signal goes through the hold, and it only succeeds while the
    // held process still exists, so what was read belongs to it. A server that could not come
    // back (its folder, its program or the shell gone) is left running.
    const int32_t pid = port.pid;
    auto read = restartReader();
    // Named: g++ 12 frees a lambda temporary twice.
    auto reading = [read, pid, recorded = *port.args, cwd = *port.cwd, shell = services_.launchShell] {
        RestartCommand command = read(pid, recorded);
        auto problem = whyNotStartable(command, cwd, shell ? *shell : ProcessArguments::loginShell());
        return std::make_pair(std::move(command), std::move(problem));
    };
    const auto [command, problem] = co_await background(std::move(reading));
    if (problem) {
        error = "Can't restart " + reportName(port) + ": " + *problem + ".";
        co_return;
    }
    if (command.source == RestartCommand::Source::rewritten) {
        error = "Can't restart " + reportName(port) + ": its command line was rewritten by the process.";
        co_return;
    }

    std::vector<std::shared_ptr<ProcessSignals::Process>> stopping{verified->process};
    if (command.source == RestartCommand::Source::ancestor) {
        // The whole family goes: the command that started the server and all it started.
        auto family = co_await holdFamily(command.pid, pid);
        if (!family) {
            error = "Can't restart " + reportName(port) + ": the command that started it has exited.";
            co_return;
        }
        stopping = std::move(*family);
        std::set<int32_t> pids;
        for (const auto& process : stopping)
            pids.insert(process->pid());
        holdQuiet(portsOf(pids), *quiet);
    }
    if (!sendTerminate(port, *stopping.front())) co_return;
    for (size_t i = 1; i < stopping.size(); ++i)
        stopping[i]->send(SIGTERM);
    const auto survivor = [&]() -> std::shared_ptr<ProcessSignals::Process> {
        for (const auto& process : stopping)
            if (process->send(0) == 0 && !process->waitForExit(0ms)) return process;
        return nullptr;
    };
    const auto who = [&](int32_t left) {
        return (left == pid ? port.command : processName(left)) + " (PID " + std::to_string(left) + ")";
    };
    for (int sleeps = 0; survivor() && sleeps < kExitProbes; ++sleeps)
        co_await sleepFor(kExitProbeInterval); // a cancelled sleep does not end the wait
    // A slow one is said, and still started again if it ends within the grace.
    std::optional<std::string> late;
    if (const auto left = survivor()) {
        late = who(left->pid());
        error = *late + " didn't stop within 5 seconds; waiting 30 seconds more to start it again.";
        for (int sleeps = 0; survivor() && sleeps < kLateExitProbes; ++sleeps)
            co_await sleepFor(kExitProbeInterval);
        if (const auto still = survivor()) {
            error = who(still->pid()) + " didn't stop within 35 seconds, so it wasn't started again.";
            co_return;
        }
    }
    co_await waitForWorkerExit(*verified);

    std::optional<std::string> execLine;
    if (command.runs()) execLine = command.line();
    // The recorded command line still names the command and its log file.
    if (!startCommand(*port.args, *port.cwd, execLine, command.environment)) co_return;
    if (late) error = *late + " stopped late and was started again.";
    co_await sleepFor(kRestartedPause);
    co_await refresh();
}

Task<std::optional<std::vector<std::shared_ptr<ProcessSignals::Process>>>>
PortStore::holdFamily(int32_t ancestor, int32_t member) {
    std::vector<std::shared_ptr<ProcessSignals::Process>> family;
    std::shared_ptr<ProcessSignals::Process> head = processSignals().hold(ancestor);
    if (!head) co_return std::nullopt;
    family.push_back(head);
    auto reading = [] { return PortScanner::readProcessTree(); };
    const ProcessTree tree = co_await background(std::move(reading));
    // Read after the hold: with the ancestor still above the server, the held one is it.
    const auto chain = PortScanner::ancestry(member, tree);
    if (head->send(0) != 0 || std::find(chain.begin(), chain.end(), ancestor) == chain.end())
        co_return std::nullopt;
    // Parents come first: a process counts while its parent is one already held, so a PID that
    // was let go and taken again since the read is left alone.
    std::set<int32_t> held{ancestor};
    for (const int32_t pid : PortScanner::descendants(ancestor, tree)) {
        std::shared_ptr<ProcessSignals::Process> process = processSignals().hold(pid);
        const auto parent = process ? process->parentPID() : std::nullopt;
        if (!parent || !held.count(*parent)) continue;
        held.insert(pid);
        family.push_back(std::move(process));
    }
    co_return family;
}

std::function<RestartCommand(int32_t pid, const std::string& recordedArgs)> PortStore::restartReader() const {
    if (services_.restartCommand) return services_.restartCommand;
    return &readRestartCommand;
}

std::optional<std::string> PortStore::startLine(const ListeningPort& port, const RestartCommand& command,
                                                const Environment* login) {
    switch (command.source) {
    case RestartCommand::Source::ancestor:
    case RestartCommand::Source::script:
        if (login && port.cwd) return savedLine(command, command.line(), *port.cwd, *login);
        return command.line();
    case RestartCommand::Source::rewritten:
    case RestartCommand::Source::gone:
        return std::nullopt; // a title, or a program that is no more: never run
    case RestartCommand::Source::own:
        if (login && port.cwd && port.args) return savedLine(command, *port.args, *port.cwd, *login);
        break;
    case RestartCommand::Source::unreadable:
        break;
    }
    return port.args;
}

Task<void> PortStore::killAndRetry(int64_t port, std::string args, std::string cwd) {
    auto quiet = std::make_shared<std::set<int64_t>>();
    co_await killAndRetryQuietly(port, std::move(args), std::move(cwd), quiet);
    releaseQuiet(*quiet);
}

Task<void> PortStore::killAndRetryQuietly(int64_t port, std::string args, std::string cwd,
                                          std::shared_ptr<std::set<int64_t>> quiet) {
    // The holder stays when the command could not start in its place.
    if (!canStart(args, cwd)) co_return;
    const auto& current = ports.get();
    const auto holder =
        std::find_if(current.begin(), current.end(), [&](const ListeningPort& p) { return p.port == port; });
    if (holder != current.end()) {
        ListeningPort record = *holder;
        holdQuiet(portsOf({record.pid}, port), *quiet);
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
