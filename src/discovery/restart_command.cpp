#include "discovery/restart_command.h"

#include "discovery/build_and_run.h"
#include "discovery/interpreters.h"
#include "discovery/job_watchers.h"
#include "discovery/path_text.h"
#include "discovery/proc_command_line.h"
#include "discovery/process_arguments.h"
#include "discovery/project_detector.h"
#include "discovery/script_files.h"
#include "discovery/text_lines.h"
#include "os/proc_root.h"
#include "os/text_parsing.h"
#include "os/tool_paths.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace quaymark {

namespace {

// How far up a process group is searched; a job is never this deep.
constexpr int kMostAncestors = 64;
// The kernel keeps this much of a program's file name as the process's name.
constexpr size_t kKernelNameLength = 15;
// A "#!" line longer than this is not read.
constexpr std::streamsize kLongestScriptLine = 256;

// The folders a command's shell searches: its PATH, or this process's when it has none.
std::string searchPath(const std::optional<std::map<std::string, std::string>>& environment) {
    if (environment && environment->count("PATH")) return environment->at("PATH");
    const char* own = std::getenv("PATH");
    return own ? own : "";
}

// Whether the program the process runs was deleted since it started.
bool programDeleted(int32_t pid) {
    const auto exe = readProcLink(pid, "exe");
    return exe && isDeletedTarget(*exe);
}

// A process's working folder as a path, also once it was removed.
std::optional<std::string> folderOf(int32_t pid) {
    const auto link = readProcLink(pid, "cwd");
    if (!link) return std::nullopt;
    return std::string(withoutDeletedMark(*link));
}

// Package runners and make run a job's commands with a PATH of their own (a project's
// node_modules/.bin): those commands start again only through them. Node runs some of them as
// scripts of their own ("npm-cli.js", "yarn.cjs").
bool isRunner(std::string_view name) {
    name = name.substr(0, name.find('.'));
    if (name.ends_with("-cli")) name.remove_suffix(4);
    static constexpr std::array<std::string_view, 10> kRunners = {"npm",  "npx", "yarn", "yarnpkg", "pnpm",
                                                                  "pnpx", "bun", "bunx", "make",    "gmake"};
    return std::find(kRunners.begin(), kRunners.end(), name) != kRunners.end();
}

// Whether a process run so starts a job's commands: a package runner, make, or a shell running a
// script or a command line (not one that reads commands from a terminal).
bool startsJobs(const std::vector<std::string>& arguments) {
    const std::string program = lastPathComponent(arguments.front());
    if (isRunner(program)) return true;
    if ((program == "node" || program == "nodejs") && arguments.size() > 1)
        return isRunner(lastPathComponent(arguments[1]));
    if (!isShell(program) || arguments.size() < 2) return false;
    const std::string_view first = arguments[1];
    return !first.starts_with('-') || (!first.starts_with("--") && first.find('c') != std::string_view::npos);
}

// A runner that wrote a title over its arguments ("npm run dev", as npm does) still reads as its
// command: its words.
std::optional<std::vector<std::string>> runnerTitle(std::string_view cmdline) {
    const std::string title = commandLineFromProc(cmdline, "");
    std::vector<std::string> words;
    for (const std::string_view word : splitDroppingEmpty(title, ' '))
        words.emplace_back(word);
    if (words.empty() || !isRunner(lastPathComponent(words.front()))) return std::nullopt;
    return words;
}

// The first line of a file, when it starts with "#!": what follows those two characters.
std::optional<std::string> scriptLine(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string head(static_cast<size_t>(kLongestScriptLine), '\0');
    in.read(head.data(), kLongestScriptLine);
    head.resize(static_cast<size_t>(in.gcount()));
    const size_t end = head.find('\n');
    if (!head.starts_with("#!") || end == std::string::npos) return std::nullopt;
    return head.substr(2, end - 2);
}

// The arguments as the process was started. The kernel runs a script through its "#!" line by
// handing the interpreter (and the line's one argument) the script's path, and names the process
// after the script; the script is started again itself, so it keeps that name.
std::vector<std::string> asStarted(std::vector<std::string> arguments, std::string_view name,
                                   const std::string& cwd) {
    if (arguments.size() < 2 || lastPathComponent(arguments.front()).substr(0, kKernelNameLength) == name)
        return arguments;
    for (size_t at = 1; at <= 2 && at < arguments.size(); ++at) {
        if (lastPathComponent(arguments[at]).substr(0, kKernelNameLength) != name) continue;
        const std::filesystem::path script(arguments[at]);
        const auto line = scriptLine(script.is_absolute() ? script : std::filesystem::path(cwd) / script);
        if (!line) return arguments;
        const std::vector<std::string> interpreter = scriptLineWords(*line);
        if (!std::equal(interpreter.begin(), interpreter.end(), arguments.begin(), arguments.begin() + at) ||
            interpreter.size() != at)
            return arguments;
        arguments.erase(arguments.begin(), arguments.begin() + static_cast<std::ptrdiff_t>(at));
        return arguments;
    }
    return arguments;
}

// The process's command when its arguments start a program, found as its shell found it: with
// the PATH it was started with, from its folder. One whose program was deleted since it started
// reads as gone.
std::optional<RestartCommand> commandOf(int32_t pid, std::vector<std::string> arguments,
                                        std::string_view name, const std::string& cwd) {
    std::optional<std::map<std::string, std::string>> environment;
    if (const auto environ = readProcFile(pid, "environ"))
        environment = ProcessArguments::parseEnvironment(*environ);
    const std::string path = searchPath(environment);
    RestartCommand::Source source = RestartCommand::Source::own;
    std::vector<std::string> started = asStarted(arguments, name, cwd);
    if (started.size() != arguments.size() && namesProgram(started.front(), cwd, path)) {
        source = RestartCommand::Source::script;
        arguments = std::move(started);
    } else if (isTemporaryBuild(arguments.front())) {
        return std::nullopt; // its tool removes it once it ends
    } else if (!namesProgram(arguments.front(), cwd, path)) {
        if (!programDeleted(pid)) return std::nullopt;
        source = RestartCommand::Source::gone;
    }
    return RestartCommand{source, pid, std::move(arguments), std::move(environment), {}};
}

std::optional<RestartCommand> runnableCommand(int32_t pid, const std::string& cmdline, std::string_view name,
                                              const std::string& cwd) {
    auto arguments = argumentsOfCmdline(cmdline);
    if (!arguments) return std::nullopt;
    return commandOf(pid, std::move(*arguments), name, cwd);
}

// As started by what leads its job: a terminal gives each job a process group of its own, and the
// app each command it starts. When that leader is a runner or a shell in the same folder, the
// job starts again through it, with the environment it gives its commands.
std::optional<RestartCommand> jobLeaderCommand(int32_t pid, const ProcStat& stat, const std::string& cwd) {
    const int32_t leader = stat.processGroup;
    if (leader <= 1 || leader == pid) return std::nullopt;
    int32_t parent = stat.ppid;
    for (int step = 0; step < kMostAncestors && parent > 1 && parent != leader; ++step) {
        const auto above = readProcStat(parent);
        if (!above || above->processGroup != leader) return std::nullopt;
        parent = above->ppid;
    }
    if (parent != leader || folderOf(leader) != cwd) return std::nullopt;
    const auto leaderStat = readProcStat(leader);
    const auto cmdline = readProcFile(leader, "cmdline");
    if (!leaderStat || !cmdline) return std::nullopt;
    auto arguments = argumentsOfCmdline(*cmdline);
    if (!arguments) arguments = runnerTitle(*cmdline);
    if (!arguments || !startsJobs(*arguments)) return std::nullopt;
    auto command = commandOf(leader, std::move(*arguments), leaderStat->comm, cwd);
    if (command && command->source != RestartCommand::Source::gone)
        command->source = RestartCommand::Source::ancestor;
    return command;
}

// The watcher that runs the process as its server, in the same job and folder: the nearest
// ancestor whose arguments say it watches or builds and runs it, or the parent whose mark the
// process's environment bears. The server alone cannot start again (or not with the edits since):
// the watcher goes, and starts it.
std::optional<RestartCommand> watcherCommand(int32_t pid, const ProcStat& stat, const std::string& cwd) {
    const auto environ = readProcFile(pid, "environ");
    const bool marked = environ && isWatchersChild(ProcessArguments::parseEnvironment(*environ));
    int32_t parent = stat.ppid;
    for (int step = 0; step < kMostAncestors && parent > 1; ++step) {
        const auto above = readProcStat(parent);
        if (!above || above->processGroup != stat.processGroup) return std::nullopt;
        const auto cmdline = readProcFile(parent, "cmdline");
        auto arguments = cmdline ? argumentsOfCmdline(*cmdline) : std::nullopt;
        if (arguments && folderOf(parent) == cwd &&
            ((step == 0 && marked) || isWatcher(*arguments) || buildsAndRuns(*arguments))) {
            auto command = commandOf(parent, *arguments, above->comm, cwd);
            // One that cannot start again still is the job: the server is not started without it.
            if (!command)
                return RestartCommand{RestartCommand::Source::gone, parent, std::move(*arguments), {}, {}};
            if (command->source != RestartCommand::Source::gone)
                command->source = RestartCommand::Source::ancestor;
            return command;
        }
        parent = above->ppid;
    }
    return std::nullopt;
}

// Each command of the job from the child of `top` down to `pid`, as each runs now.
std::vector<RestartCommand::Step> jobBelow(int32_t top, int32_t pid) {
    std::vector<RestartCommand::Step> steps;
    int32_t at = pid;
    for (; at > 1 && at != top && static_cast<int>(steps.size()) < kMostAncestors;) {
        RestartCommand::Step step;
        if (const auto cmdline = readProcFile(at, "cmdline")) {
            auto arguments = argumentsOfCmdline(*cmdline);
            if (!arguments) arguments = runnerTitle(*cmdline);
            if (arguments) step.arguments = std::move(*arguments);
        }
        step.cwd = folderOf(at).value_or("");
        const auto environ = readProcFile(at, "environ");
        step.path =
            searchPath(environ ? std::optional(ProcessArguments::parseEnvironment(*environ)) : std::nullopt);
        steps.push_back(std::move(step));
        const auto stat = readProcStat(at);
        if (!stat) return {};
        at = stat->ppid;
    }
    if (at != top) return {}; // no longer below it
    std::reverse(steps.begin(), steps.end());
    return steps;
}

// Whether a command may make the files of the commands it starts before it starts them: make, a
// tool that builds and runs, a shell running a script or a line of several commands, a package
// script with a "pre" script. What it starts is then checked by nobody but it.
bool mayBuildFirst(const std::vector<std::string>& arguments, const std::string& cwd) {
    if (arguments.empty()) return true;
    size_t at = 0; // the program, or the runner's script node runs
    if (arguments.size() > 1 && !isRunner(lastPathComponent(arguments.front())) &&
        isRunner(lastPathComponent(arguments[1])))
        at = 1;
    const std::string program = lastPathComponent(arguments[at]);
    if (buildsAndRuns(arguments)) return true;
    if (isShell(program)) {
        const auto line = std::find(arguments.begin() + 1, arguments.end(), "-c");
        return line == arguments.end() || line + 1 == arguments.end() ||
               (line + 1)->find_first_of(";&|\n`$(") != std::string::npos;
    }
    if (!isRunner(program)) return false;
    if (program.starts_with("make") || program.starts_with("gmake")) return true;
    std::ifstream in(std::filesystem::path(cwd) / "package.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const auto scripts = ProjectDetector::scriptNames(text.str());
    for (size_t word = at + 1; word < arguments.size(); ++word)
        if (scripts.count("pre" + arguments[word])) return true;
    return false;
}

// A path as the user finds the file: from `cwd` when relative, without "." and "..".
std::string shownPath(const std::string& path, const std::string& cwd) {
    std::filesystem::path file(path);
    if (file.is_relative() && !cwd.empty()) file = std::filesystem::path(cwd) / file;
    return file.lexically_normal().string();
}

// Why a program's own file cannot run it again: its "#!" line names an interpreter that is gone,
// or, through env, one its PATH no longer finds.
std::optional<std::string> missingInterpreter(const std::string& program, const std::string& cwd,
                                              std::string_view path) {
    const auto line = scriptLine(program);
    const auto words = line ? scriptLineWords(*line) : std::vector<std::string>{};
    if (words.empty()) return std::nullopt;
    if (!firstExecutablePath({words.front()}))
        return "its interpreter " + words.front() + " no longer exists";
    if (lastPathComponent(words.front()) != "env" || words.size() < 2) return std::nullopt;
    // "env [-S] [NAME=value ...] program ...".
    for (const std::string_view word : splitDroppingEmpty(words[1], ' ')) {
        if (word.starts_with('-') || word.find('=') != std::string_view::npos) continue;
        if (namesProgram(std::string(word), cwd, path)) return std::nullopt;
        return "its interpreter " + std::string(word) + " can't be found on its PATH";
    }
    return std::nullopt;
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

std::optional<std::string> whyNotStartable(const RestartCommand& command, const std::string& cwd,
                                           const std::string& shell) {
    std::error_code error;
    if (!cwd.empty() && !std::filesystem::is_directory(cwd, error))
        return "its folder " + cwd + " no longer exists";
    if (!firstExecutablePath({shell})) return "the shell " + shell + " can't be run";
    if (command.source == RestartCommand::Source::gone && !command.arguments.empty())
        return "its program " + command.arguments.front() + " no longer exists";
    if (!command.runs() || command.arguments.empty()) return std::nullopt;
    // Each file the command starts from: its program, the interpreter a script names, the script
    // an interpreter runs.
    const std::string path = searchPath(command.environment);
    const std::string& program = command.arguments.front();
    const auto found = programPath(program, cwd, path);
    if (!found) {
        if (program.find('/') == std::string::npos)
            return "its program " + program + " can't be found on its PATH";
        return "its program " + shownPath(program, cwd) + " no longer exists";
    }
    if (auto missing = missingInterpreter(*found, cwd, path)) return missing;
    if (auto script = missingScript(command.arguments, cwd, path))
        return "its script " + *script + " no longer exists";
    // The commands it starts again below it, until one may build what the next runs.
    const RestartCommand::Step* above = nullptr;
    for (const RestartCommand::Step& step : command.below) {
        if (mayBuildFirst(above ? above->arguments : command.arguments, above ? above->cwd : cwd)) break;
        if (auto script = missingScript(step.arguments, step.cwd, step.path))
            return "its script " + *script + " no longer exists";
        above = &step;
    }
    return std::nullopt;
}

std::optional<std::string> programPath(const std::string& program, const std::string& cwd,
                                       std::string_view path) {
    if (program.empty()) return std::nullopt;
    const auto inFolder = [&](std::string_view folder) {
        const std::filesystem::path base(folder);
        return (base.is_absolute() ? base : std::filesystem::path(cwd) / base) / program;
    };
    if (program.find('/') != std::string::npos) return firstExecutablePath({inFolder("").string()});
    std::vector<std::string> candidates;
    // An empty entry is the current folder, as a relative one is taken from it.
    for (std::string_view folder : splitKeepingEmpty(path, ':'))
        candidates.push_back(inFolder(folder).string());
    return firstExecutablePath(candidates);
}

bool namesProgram(const std::string& program, const std::string& cwd, std::string_view path) {
    return programPath(program, cwd, path).has_value();
}

std::vector<std::string> linesThatRun(const RestartCommand& command, const std::string& cwd) {
    if (!command.runs() || command.arguments.empty()) return {};
    std::vector<std::string> lines{command.line()};
    const std::string& program = command.arguments.front();
    if (program.find('/') == std::string::npos) return lines;
    std::vector<std::string> byName = command.arguments;
    byName.front() = lastPathComponent(program);
    const auto found = programPath(byName.front(), cwd, searchPath(command.environment));
    const auto named = programPath(program, cwd, "");
    std::error_code error;
    if (found && named && std::filesystem::equivalent(*found, *named, error))
        lines.push_back(ProcessArguments::shellQuoted(byName));
    return lines;
}

std::string savedLine(const RestartCommand& command, const std::string& recorded, const std::string& cwd,
                      const Environment& login) {
    std::string line = recorded;
    if (!command.arguments.empty() && command.arguments.front().find('/') == std::string::npos) {
        const auto own = programPath(command.arguments.front(), cwd, searchPath(command.environment));
        const auto found = login.count("PATH") ? programPath(command.arguments.front(), cwd, login.at("PATH"))
                                               : std::nullopt;
        std::error_code error;
        if (own && !(found && std::filesystem::equivalent(*own, *found, error))) {
            std::vector<std::string> arguments = command.arguments;
            arguments.front() = *own;
            line = ProcessArguments::shellQuoted(arguments);
        }
    }
    if (!command.environment) return line;
    std::string words;
    for (const std::string& word : jobVariables(*command.environment, login))
        words += word + ' ';
    return words + line;
}

RestartCommand readRestartCommand(int32_t pid, std::string_view recordedArgs) {
    RestartCommand result;
    result.pid = pid;
    const auto cmdline = readProcFile(pid, "cmdline");
    const auto cwd = folderOf(pid);
    const auto stat = readProcStat(pid);
    // Empty: a kernel thread, or a process that ended and was not collected yet.
    if (!cmdline || cmdline->empty() || !cwd || !stat) return result;
    if (commandLineFromProc(*cmdline, stat->comm) != recordedArgs) return result;
    // An ancestor's command comes with the job's commands below it, to check what they need.
    const auto withJob = [pid](RestartCommand command) {
        if (command.pid != pid) command.below = jobBelow(command.pid, pid);
        return command;
    };
    if (auto leader = jobLeaderCommand(pid, *stat, *cwd)) return withJob(std::move(*leader));
    if (auto watcher = watcherCommand(pid, *stat, *cwd)) return withJob(std::move(*watcher));
    if (auto own = runnableCommand(pid, *cmdline, stat->comm, *cwd)) return *own;

    // A title: what started it, an ancestor of the same job in the same folder.
    int32_t parent = stat->ppid;
    for (int step = 0; step < kMostAncestors && parent > 1; ++step) {
        const auto above = readProcStat(parent);
        if (!above || above->processGroup != stat->processGroup) break;
        const auto parentCmdline = readProcFile(parent, "cmdline");
        if (parentCmdline && folderOf(parent) == cwd) {
            if (auto found = runnableCommand(parent, *parentCmdline, above->comm, *cwd)) {
                if (found->source != RestartCommand::Source::gone)
                    found->source = RestartCommand::Source::ancestor;
                return withJob(std::move(*found));
            }
        }
        parent = above->ppid;
    }
    result.source = RestartCommand::Source::rewritten;
    return result;
}

} // namespace quaymark
