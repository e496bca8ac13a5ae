#include "async/sleep.h"
#include "discovery/report_name.h"
#include "os/proc_root.h"
#include "store/launch_notice.h"
#include "store/port_store.h"
#include "store/stack_rules.h"

#include <algorithm>
#include <chrono>
#include <exception>

using namespace std::chrono_literals;

namespace quaymark {

namespace {
constexpr auto kStartedPause = 1500ms; // time for started commands to begin listening
constexpr int64_t kLogTailBytes = 8192;

std::optional<StackRules::ProcessLink> processLink(int32_t pid) {
    const auto stat = readProcStat(pid);
    if (!stat) return std::nullopt;
    return StackRules::ProcessLink{stat->ppid, stat->session};
}
} // namespace

PortStore::RunningLinesMap PortStore::readRunningLines(
    const std::vector<ListeningPort>& ports, const std::map<int32_t, std::optional<Date>>& known,
    const std::function<RestartCommand(int32_t pid, const std::string& recordedArgs)>& read,
    const Environment* login) {
    RunningLinesMap fresh;
    for (const auto& p : ports) {
        if (!p.args || !p.cwd || fresh.count(p.pid)) continue;
        if (const auto found = known.find(p.pid); found != known.end() && found->second == p.startedAt)
            continue;
        const RestartCommand command = read(p.pid, *p.args);
        std::vector<std::string> lines = linesThatRun(command, *p.cwd);
        // As a stack saved from it holds it, with its own variables and program.
        if (const auto saved = login ? startLine(p, command, login) : std::nullopt;
            saved && *saved != *p.args && std::find(lines.begin(), lines.end(), *saved) == lines.end())
            lines.push_back(*saved);
        fresh[p.pid] = {p.startedAt, std::move(lines), login != nullptr};
    }
    return fresh;
}

void PortStore::keepRunningLines(RunningLinesMap fresh) {
    RunningLinesMap kept;
    for (const auto& p : ports.get()) {
        if (auto found = fresh.find(p.pid); found != fresh.end())
            kept.insert(fresh.extract(found));
        else if (auto old = runningLines_.find(p.pid);
                 old != runningLines_.end() && old->second.startedAt == p.startedAt)
            kept.insert(runningLines_.extract(old));
    }
    runningLines_ = std::move(kept);
}

std::unordered_set<Stack::Command> PortStore::runningCommands() const {
    assertMainThread();
    auto running = StackRules::runningCommands(ports.get());
    // As its job started it: the runner or the shell that leads it, or the command before it wrote
    // a title over itself, or its program by the name its PATH finds it by. Read for every
    // listener, so what runs is known also of commands started before the app.
    for (const auto& p : ports.get()) {
        const auto known = runningLines_.find(p.pid);
        if (!p.cwd || known == runningLines_.end()) continue;
        for (const auto& line : known->second.lines)
            running.insert({line, *p.cwd});
    }
    // A shell that found the interpreter by its full path, or a child with arguments of its own
    // ("npm run dev"), listens under another command line than the stack's.
    std::vector<StackRules::StartedCommand> started;
    for (const auto& s : launched)
        if (s.process.isRunning()) started.push_back({s.command, s.process.pid()});
    running.merge(StackRules::listeningStartedCommands(ports.get(), started, processLink));
    return running;
}

Task<void> PortStore::startStack(Stack stack) {
    // Taken once: a command listed twice starts twice.
    const auto running = runningCommands();
    for (const auto& command : stack.commands) {
        if (running.count(command)) continue;
        startCommand(command.args, command.cwd);
    }
    co_await sleepFor(kStartedPause); // a cancelled pause still rescans
    co_await refresh();
}

bool PortStore::startCommand(const std::string& args, const std::string& cwd,
                             const std::optional<std::string>& execLine,
                             const std::optional<std::map<std::string, std::string>>& environment) {
    assertMainThread();
    if (!canStart(args, cwd)) return false;
    requestNotificationPermission();
    std::erase_if(launched, [](const StartedProcess& p) { return !p.process.isRunning(); });

    // The child's exit is reported on its waiter thread: hand it to the main thread, where it
    // reaches the store only while the store exists. The launch leads a session of its own.
    std::weak_ptr<PortStore> weak = weak_from_this();
    auto toMain = launchGate_.poster(executor());
    auto session = std::make_shared<int32_t>(0);
    const auto since = std::chrono::system_clock::now();
    auto onFailure = [weak, toMain, args, cwd, session, since](int32_t status) {
        toMain([weak, args, cwd, session, since, status] {
            if (endedByStop(status, *session, since)) return;
            if (auto store = weak.lock()) store->watchLaunch(args, cwd);
        });
    };
    try {
        launched.push_back(
            {{args, cwd},
             ProcessArguments::launchCapturingLogs(args, cwd, execLine, environment, std::move(onFailure),
                                                   services_.launchShell)});
    } catch (const std::exception& e) {
        error = "Couldn't start " + args + ": " + e.what();
        return false;
    }
    *session = launched.back().process.pid();
    error = std::nullopt;
    return true;
}

bool PortStore::canStart(const std::string& args, const std::string& cwd) {
    const std::string shell = services_.launchShell ? *services_.launchShell : ProcessArguments::loginShell();
    if (const auto problem = whyNotStartable(RestartCommand{}, cwd, shell)) {
        error = "Couldn't start " + args + ": " + *problem + ".";
        return false;
    }
    return true;
}

void PortStore::watchLaunch(const std::string& args, const std::string& cwd) {
    assertMainThread();
    const std::string tail = ProcessArguments::readLogTail(cwd, args, kLogTailBytes);
    LaunchNotice notice = launchFailureNotice(ProcessArguments::launchFailure(tail), args, cwd, ports.get());
    postNotification(std::move(notice.title), std::move(notice.body), std::move(notice.category),
                     std::move(notice.payload));
}

std::string PortStore::holderDescription(const ListeningPort& holder) {
    const std::string owner = holder.projectName().value_or("PID " + std::to_string(holder.pid));
    return " by " + holder.command + " (" + owner + ")";
}

void PortStore::addStack(const std::string& name, std::vector<Stack::Command> commands) {
    assertMainThread();
    if (commands.empty()) return;
    const std::string stackName = StackRules::stackName(name, commands);
    stacks.mutate([&](auto& all) { StackRules::addOrReplace(all, stackName, std::move(commands)); });
    saveStacks();
}

void PortStore::deleteStack(const UUID& id) {
    assertMainThread();
    stacks.mutate([&](auto& all) { std::erase_if(all, [&](const Stack& s) { return s.id == id; }); });
    saveStacks();
}

void PortStore::stackFromFolder(const ListeningPort& port) {
    assertMainThread();
    // A server that wrote a title over its arguments is saved with the command that started it;
    // each as it ran, with its own variables and program.
    const auto read = restartReader();
    std::optional<RestartCommand> own; // what starts the row's server
    auto commands = StackRules::folderCommands(port, ports.get(), [&](const ListeningPort& p) {
        const RestartCommand command = read(p.pid, *p.args);
        if (p.pid == port.pid) own = command;
        return startLine(p, command, command.runs() ? &loginEnvironment_->get() : nullptr);
    });
    if (commands.empty()) {
        // Said as a refused restart says it: nothing happening would look like a saved stack.
        if (own && own->source == RestartCommand::Source::rewritten)
            error = "Can't save " + reportName(port) +
                    " as a stack: its command line was rewritten by the process.";
        else if (own && own->source == RestartCommand::Source::gone && !own->arguments.empty())
            error = "Can't save " + reportName(port) + " as a stack: its program " + own->arguments.front() +
                    " no longer exists.";
        return;
    }
    const std::string name = port.projectName().value_or(port.command);
    stacks.mutate([&](auto& all) { StackRules::addOrReplace(all, name, std::move(commands)); });
    saveStacks();
}

} // namespace quaymark
