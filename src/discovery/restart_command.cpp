#include "discovery/restart_command.h"

#include "discovery/proc_command_line.h"
#include "discovery/process_arguments.h"
#include "os/proc_root.h"
#include "os/text_parsing.h"
#include "os/tool_paths.h"

#include <cstdlib>
#include <filesystem>

namespace quaymark {

namespace {

// How far up a process group is searched; a job is never this deep.
constexpr int kMostAncestors = 64;

// The process's command when its arguments read back as one that starts a program, found as its
// shell found it: with the PATH it was started with, from its folder.
std::optional<RestartCommand> runnableCommand(int32_t pid, const std::string& cmdline,
                                              const std::string& cwd) {
    auto arguments = argumentsOfCmdline(cmdline);
    if (!arguments) return std::nullopt;
    std::optional<std::map<std::string, std::string>> environment;
    if (const auto environ = readProcFile(pid, "environ"))
        environment = ProcessArguments::parseEnvironment(*environ);
    std::string path;
    if (environment && environment->count("PATH"))
        path = environment->at("PATH");
    else if (const char* own = std::getenv("PATH"))
        path = own;
    if (!namesProgram(arguments->front(), cwd, path)) return std::nullopt;
    return RestartCommand{RestartCommand::Source::own, pid, std::move(*arguments), std::move(environment)};
}

} // namespace

std::string RestartCommand::line() const {
    return ProcessArguments::shellQuoted(arguments);
}

std::optional<std::vector<std::string>> argumentsOfCmdline(std::string_view cmdline) {
    if (cmdline.empty() || cmdline.back() != '\0') return std::nullopt;
    std::vector<std::string> arguments;
    for (size_t at = 0; at < cmdline.size();) {
        const size_t end = cmdline.find('\0', at);
        if (end == at) return std::nullopt;
        arguments.emplace_back(cmdline.substr(at, end - at));
        at = end + 1;
    }
    return arguments;
}

bool namesProgram(const std::string& program, const std::string& cwd, std::string_view path) {
    if (program.empty()) return false;
    const auto inFolder = [&](std::string_view folder) {
        const std::filesystem::path base(folder);
        return (base.is_absolute() ? base : std::filesystem::path(cwd) / base) / program;
    };
    if (program.find('/') != std::string::npos)
        return firstExecutablePath({inFolder("").string()}).has_value();
    std::vector<std::string> candidates;
    // An empty entry is the current folder, as a relative one is taken from it.
    for (std::string_view folder : splitKeepingEmpty(path, ':'))
        candidates.push_back(inFolder(folder).string());
    return firstExecutablePath(candidates).has_value();
}

RestartCommand readRestartCommand(int32_t pid, std::string_view recordedArgs) {
    RestartCommand result;
    result.pid = pid;
    const auto cmdline = readProcFile(pid, "cmdline");
    const auto cwd = readProcLink(pid, "cwd");
    const auto stat = readProcStat(pid);
    // Empty: a kernel thread, or a process that ended and was not collected yet.
    if (!cmdline || cmdline->empty() || !cwd || !stat) return result;
    if (commandLineFromProc(*cmdline, stat->comm) != recordedArgs) return result;
    if (auto own = runnableCommand(pid, *cmdline, *cwd)) return *own;

    // What started it: an ancestor of the same job (a terminal gives each job a process group of
    // its own, and the app each started command), in the same folder.
    int32_t parent = stat->ppid;
    for (int step = 0; step < kMostAncestors && parent > 1; ++step) {
        const auto above = readProcStat(parent);
        if (!above || above->processGroup != stat->processGroup) break;
        const auto parentCmdline = readProcFile(parent, "cmdline");
        if (parentCmdline && readProcLink(parent, "cwd") == cwd) {
            if (auto found = runnableCommand(parent, *parentCmdline, *cwd)) {
                found->source = RestartCommand::Source::ancestor;
                return *found;
            }
        }
        parent = above->ppid;
    }
    result.source = RestartCommand::Source::rewritten;
    return result;
}

} // namespace quaymark
