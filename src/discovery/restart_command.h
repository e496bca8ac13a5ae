#pragma once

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
        ancestor,   // an ancestor's: that ancestor and everything below it go, and it starts again
        unreadable, // nothing could be read (gone, or another user's): the recorded line stands
        rewritten,  // a title, and nothing above it in its folder can start it
    };
    Source source = Source::unreadable;
    int32_t pid = 0; // the process whose arguments these are
    std::vector<std::string> arguments;
    std::optional<std::map<std::string, std::string>> environment; // absent: unreadable

    // Whether these arguments can be run.
    bool runs() const { return source == Source::own || source == Source::ancestor; }
    // The arguments as a line for the shell.
    std::string line() const;

    bool operator==(const RestartCommand&) const = default;
};

// Reads the process and, when its own command line does not read back as a command, its
// ancestors in the same process group and working folder, nearest first. `recordedArgs` is the
// command line the scan recorded for it: a process that shows another is not the one recorded,
// and reads as unreadable.
RestartCommand readRestartCommand(int32_t pid, std::string_view recordedArgs);

// The arguments in a /proc cmdline, unless the process visibly rewrote them: the kernel ends
// every argument with a NUL, so a title that runs to the end without one, or leaves NUL padding
// behind it (an empty argument), was written over them. Absent for an empty cmdline too.
std::optional<std::vector<std::string>> argumentsOfCmdline(std::string_view cmdline);

// Whether the shell would find a program by this name: a path (taken from `cwd` when relative)
// or a name found in one of the folders of `path`, naming an executable file.
bool namesProgram(const std::string& program, const std::string& cwd, std::string_view path);

} // namespace quaymark
