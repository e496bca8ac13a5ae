#pragma once

#include "discovery/job_environment.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quaymark {

// What starts a listening process again, decided before anything is stopped. A process that
// wrote a title over its arguments (a dev server calling itself "next-server (v16.5.1)") cannot
// be started from them; the command that started it can, when it still runs in the same folder.
struct RestartCommand {
    enum class Source {
        own,        // the process's own arguments
        script,     // its own, from the script its "#!" line ran, not the interpreter
        ancestor,   // an ancestor's: that ancestor and everything below it go, and it starts again;
                    // the leader of its job when a runner or a shell started it in its folder
        unreadable, // nothing could be read (gone, or another user's): the recorded line stands
        rewritten,  // a title, and nothing above it in its folder can start it
        gone,       // what would start it names a program that was deleted: `arguments` are its
    };
    Source source = Source::unreadable;
    int32_t pid = 0; // the process whose arguments these are
    std::vector<std::string> arguments;
    std::optional<std::map<std::string, std::string>> environment; // absent: unreadable
    // An ancestor's command starts the whole job again: each command of the job below it, from
    // its child down to the listener itself, as each runs now.
    struct Step {
        std::vector<std::string> arguments; // empty when they do not read back
        std::string cwd;
        std::string path; // the PATH it runs with
        bool operator==(const Step&) const = default;
    };
    std::vector<Step> below = {};

    // Whether these arguments can be run.
    bool runs() const {
        return source == Source::own || source == Source::script || source == Source::ancestor;
    }
    // The arguments as a line for the shell.
    std::string line() const;

    bool operator==(const RestartCommand&) const = default;
};

// Reads the leader of the process's job (its process group) when that is a package runner, make or
// a shell in the same working folder; else the watcher that runs it as its server (isWatcher,
// isWatchersChild), or the tool that built it and runs it (buildsAndRuns), in the same group and
// folder; else the process itself and, when its own
// command line does not read back as a command, its ancestors in the same group and folder,
// nearest first. `recordedArgs`
// is the command line the scan recorded for it: a process that shows another is not the one recorded, and
// reads as unreadable.
RestartCommand readRestartCommand(int32_t pid, std::string_view recordedArgs);

// The arguments in a /proc cmdline, unless the process visibly rewrote them: the kernel ends
// every argument with a NUL, so a title that runs to the end without one, or leaves NUL padding
// behind it (an empty argument), was written over them. Absent for an empty cmdline too.
std::optional<std::vector<std::string>> argumentsOfCmdline(std::string_view cmdline);

// Why the command cannot be started again in `cwd` by `shell`, as the end of a sentence ("its
// folder /home/dev/shop no longer exists"); none when nothing known stands in the way: the folder,
// the shell, the program, the interpreter a script's "#!" line names and the script an
// interpreter runs are all there, and so is the script of each command of the job below it, down
// to the first that something above it may build first (make, a build-and-run tool, a shell
// script or a line of several commands, a package script with a "pre" script). Checked before
// anything is stopped, so a server that could not come back is left running; what cannot be told
// is no reason.
std::optional<std::string> whyNotStartable(const RestartCommand& command, const std::string& cwd,
                                           const std::string& shell);

// Where the shell would find a program by this name: a path (taken from `cwd` when relative) or
// a name found in one of the folders of `path`, naming an executable file.
std::optional<std::string> programPath(const std::string& program, const std::string& cwd,
                                       std::string_view path);
bool namesProgram(const std::string& program, const std::string& cwd, std::string_view path);

// The line that starts the command again from a stored stack or a "Start Again", as it ran: its
// variables that the login shell's environment `login` would not give it (jobVariables), then
// its program by the path its own PATH found it at where `login`'s PATH finds another or none,
// else `recorded` (the line that stands for its arguments).
std::string savedLine(const RestartCommand& command, const std::string& recorded, const std::string& cwd,
                      const Environment& login);

// The command lines that run the command in `cwd`, as a shell would take them: its own and, when
// its program is named by a path that its own PATH also finds by the bare name (an interpreter a
// version manager chose), the line with that name. Empty when it does not run.
std::vector<std::string> linesThatRun(const RestartCommand& command, const std::string& cwd);

} // namespace quaymark
