#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace quaymark::ProcessArguments {

// A process's argument vector (argv[0] first) and the environment it was started with.
struct Info {
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;

    bool operator==(const Info&) const = default;
};

// Reads a running process's arguments and environment from /proc. Absent when the process is
// gone, belongs to someone we may not read, or its record does not decode.
std::optional<Info> info(int32_t pid);

// Decodes a process-arguments record: argc (int32, little-endian), the executable's path and
// its NUL padding, argc argument strings, then KEY=VALUE strings up to an empty string. Absent
// when the record is too short or holds fewer strings than argc.
std::optional<Info> parseProcArgs(std::string_view record);

// The KEY=VALUE strings of a /proc environ, each ended by a NUL, as parseProcArgs reads the
// environment: up to an empty string, split at the first "=", the later of two equal keys kept.
std::map<std::string, std::string> parseEnvironment(std::string_view environ);

// The arguments as one POSIX shell command line, each quoted only where needed.
std::string shellQuoted(const std::vector<std::string>& arguments);

// Whether the shell takes `name` as a variable's name: letters, digits and "_", not led by a digit.
bool isVariableName(std::string_view name);

// A command line's leading "NAME=value" words (the variables a saved command starts with) and the
// command after them. Nothing leads where a value holds more than quoted text and variables.
std::pair<std::string, std::string> splitLeadingAssignments(std::string_view line);

// ---- Started commands and their log files ----

// $XDG_STATE_HOME/quaymark/logs (default ~/.local/state/quaymark/logs). Not created here.
std::filesystem::path logsDirectory();

// The log file of a command started in cwd: <folder>-<sanitised command tail>.log in the logs
// folder. Pure apart from reading the environment; touches no file.
std::filesystem::path logFileURL(const std::string& cwd, const std::string& command);

// The log of the run a process belongs to: the file in the logs folder that its standard output
// or error goes to, or else its nearest ancestor's (a runner that pipes its server's output, as
// artisan serve does). Found so whatever line started the run, it is that run's own: none for a
// process the app did not start, nor for one whose log was removed since.
std::optional<std::filesystem::path> runLog(int32_t pid);

// At most the last `bytes` bytes of that log file, decoded as UTF-8 with bad sequences
// replaced. Empty when the file cannot be opened.
std::string readLogTail(const std::string& cwd, const std::string& command, int64_t bytes);

// What the output of a failed command says went wrong.
struct LaunchFailure {
    struct PortConflict {
        std::optional<int64_t> port;
        bool operator==(const PortConflict&) const = default;
    };
    struct Failed {
        std::string text; // the last non-empty output line, trimmed
        bool operator==(const Failed&) const = default;
    };

    std::variant<PortConflict, Failed> value;

    static LaunchFailure portConflict(std::optional<int64_t> port) { return {PortConflict{port}}; }
    static LaunchFailure failed(std::string text) { return {Failed{std::move(text)}}; }
    bool operator==(const LaunchFailure&) const = default;
};

// Diagnoses the tail of a failed command's log.
LaunchFailure launchFailure(std::string_view text);

// A command started by launchCapturingLogs. Copies share one process; the child is never
// stopped by this object, and it keeps running when the app quits.
class LaunchedProcess {
  public:
    int32_t pid() const;
    // False once the child has ended (and the failure callback, if any, has returned).
    bool isRunning() const;
    // Blocks until isRunning() is false.
    void waitUntilExit() const;

    struct State;
    explicit LaunchedProcess(std::shared_ptr<State> state) : state_(std::move(state)) {}

  private:
    std::shared_ptr<State> state_;
};

// The shell that runs started commands and tells the login environment: the user's own login
// shell when it is a POSIX shell (sh, bash, zsh, dash, ksh...), else /bin/bash, else /bin/sh.
std::string loginShell();
// The rule behind loginShell(); userShell is the user's runnable login shell, or empty.
std::string chooseLoginShell(const std::string& userShell, bool bashInstalled);

// Runs "exec <execLine or command>" in a login, interactive shell, in its own session, in cwd,
// with standard input from /dev/null and standard output and error into the command's log file
// (emptied first); the line's leading "NAME=value" words go before "exec". `environment`, when
// given, is the child's whole environment less "_", "PWD", "OLDPWD", "SHLVL" and "PS1";
// otherwise the app's own is inherited. Neither passes on a channel variable
// (isChannelVariable). `onFailure` is called once,
// on a waiter thread, when the child exits normally with a non-zero status. `shell` overrides
// loginShell(). Throws std::system_error when the log file cannot be made or the shell not run.
LaunchedProcess launchCapturingLogs(const std::string& command, const std::string& cwd,
                                    const std::optional<std::string>& execLine,
                                    const std::optional<std::map<std::string, std::string>>& environment,
                                    std::function<void(int32_t)> onFailure,
                                    const std::optional<std::string>& shell = std::nullopt);

} // namespace quaymark::ProcessArguments
