#pragma once

#include "discovery/listening_port.h"
#include "store/stack.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace quaymark::StackRules {

// The commands that run now: (args, cwd or "") of every port with recorded arguments.
std::unordered_set<Stack::Command> runningCommands(const std::vector<ListeningPort>& ports);

// A command the store started, with the process it spawned for it, still alive: the login shell,
// which becomes the command itself, the leader of a session of its own.
struct StartedCommand {
    Stack::Command command;
    int32_t pid = 0;
};

// Where a process hangs: its parent and its session.
struct ProcessLink {
    int32_t ppid = 0;
    int32_t session = 0;
};
using ProcessLinks = std::function<std::optional<ProcessLink>(int32_t pid)>;

// The started commands that listen: a port's process is the started one, or descends from it,
// through its parents or by running in the started one's session (which a process left behind
// by its parent keeps). The started processes must be alive, so their PIDs are theirs.
std::unordered_set<Stack::Command> listeningStartedCommands(const std::vector<ListeningPort>& ports,
                                                            const std::vector<StartedCommand>& started,
                                                            const ProcessLinks& links);

// A new stack's name: the given one trimmed of spaces and tabs, or, when that leaves nothing,
// the folder name of the first command. Commands must not be empty.
std::string stackName(std::string_view name, const std::vector<Stack::Command>& commands);

// The command line a port with recorded arguments is saved with; nothing drops it.
using SavedLine = std::function<std::optional<std::string>(const ListeningPort&)>;

// The commands that run in the folder of `port`, for saving them as a stack: one per distinct
// (args, folder) of the ports in that exact folder, in list order. Empty when the port has no
// folder, a generic one, is a launchd service, or nothing there has recorded arguments. Each
// port's line is `lineOf` it, when given, else its recorded arguments.
std::vector<Stack::Command> folderCommands(const ListeningPort& port, const std::vector<ListeningPort>& ports,
                                           const SavedLine& lineOf = {});

// The first stack with exactly this name gets the commands (its id, name and place stay);
// without one a new stack is appended.
void addOrReplace(std::vector<Stack>& stacks, const std::string& name, std::vector<Stack::Command> commands);

} // namespace quaymark::StackRules
